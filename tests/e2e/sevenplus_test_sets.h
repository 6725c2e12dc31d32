// 7PLUS sets of any size written from the format's own description, so that
// tests of auto7 need not lean on the decoder's code to make their input.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/files.h"

namespace karvelon::test_sets {

// The code character of digit d (0-215).
inline char code_char(unsigned d) {
    static const std::vector<char> digits = [] {
        std::vector<char> v;
        for (unsigned b = 0; b < 256; ++b)
            if ((b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) || (b >= 0x80 && b <= 0x90) ||
                b == 0x92 || (b >= 0x94 && b <= 0xFC))
                v.push_back(static_cast<char>(b));
        return v;
    }();
    return digits.at(d);
}

// The format's CRC: the byte goes in at the low end of the register.
template <class It>
unsigned crc7p(It begin, It end) {
    unsigned r = 0;
    for (It it = begin; it != end; ++it) {
        unsigned t = (r >> 8) << 8;
        for (int i = 0; i < 8; ++i) t = (t & 0x8000) ? ((t << 1) ^ 0x1021) : (t << 1);
        r = ((t & 0xFFFF) ^ (((r & 0xFF) << 8) | static_cast<unsigned char>(*it))) & 0xFFFF;
    }
    return r;
}

// Columns 67-68: the 15-bit CRC of columns 66 down to 0.
inline void put_check2(std::string& line) {
    unsigned check2 = crc7p(line.rbegin() + 2, line.rend()) & 0x7FFF;
    line[67] = code_char(check2 % 216);
    line[68] = code_char(check2 / 216);
}

// A header, long-name or footer line from its first 62 columns and marks.
inline std::string control_line(std::string text, const std::string& marks) {
    text.resize(62, ' ');
    text += marks;
    text.resize(69);
    text[66] = code_char(crc7p(text.begin(), text.begin() + 66) % 216);
    put_check2(text);
    return text;
}

inline std::string data_line(const std::array<std::uint8_t, 62>& bytes, unsigned number) {
    std::string line;
    for (int half = 0; half < 2; ++half) {
        const std::uint8_t* h = bytes.data() + static_cast<std::ptrdiff_t>(half) * 31;
        for (int group = 0; group < 8; ++group) {
            std::uint32_t v = 0;
            for (int bit = group * 31; bit < group * 31 + 31; ++bit)
                v = (v << 1) | ((h[bit / 8] >> (7 - bit % 8)) & 1u);
            for (int d = 0; d < 4; ++d) {
                line += code_char(v % 216);
                v /= 216;
            }
        }
    }
    unsigned tag = (number << 14) | (crc7p(line.begin(), line.end()) & 0x3FFF);
    for (int d = 0; d < 3; ++d) {
        line += code_char(tag % 216);
        tag /= 216;
    }
    line += "  ";
    put_check2(line);
    return line;
}

// A data line that the one-character repair cannot know: `damaged` is one
// character away from the line that was sent and from another line that
// passes every check as well. Found, not guessed: a second line that differs
// from the sent one in a data column p and in column 64 (the low digit of the
// line number and line CRC) keeps both CRCs right when the two changes cancel
// in CRC2 and the data CRC's change is what column 64 now says; the CRC is
// linear, so each change's effect is a table lookup.
struct TwinLine {
    std::array<std::uint8_t, 62> bytes{};  // the block the sent line carries
    std::string sent;
    std::string twin;
    std::string damaged;  // the sent line with the twin's character at column p
};

inline bool code_digit(unsigned char b) {
    return (b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) || (b >= 0x80 && b <= 0x90) ||
           b == 0x92 || (b >= 0x94 && b <= 0xFC);
}

inline int digit_value(unsigned char b) {
    static const std::array<int, 256> values = [] {
        std::array<int, 256> v{};
        int d = 0;
        for (unsigned c = 0; c < 256; ++c)
            v[c] = code_digit(static_cast<unsigned char>(c)) ? d++ : -1;
        return v;
    }();
    return values[b];
}

// Both checks of a data line, from the format's description alone.
inline bool data_line_passes(const std::string& line) {
    if (line.size() != 69) return false;
    for (unsigned char c : line)
        if (!code_digit(c)) return false;
    auto at = [&](std::size_t i) { return static_cast<unsigned>(digit_value(line[i])); };
    const unsigned tag = at(64) + 216 * (at(65) + 216 * at(66));
    const unsigned check2 = at(67) + 216 * at(68);
    return (crc7p(line.begin(), line.begin() + 64) & 0x3FFF) == (tag & 0x3FFF) &&
           (crc7p(line.rbegin() + 2, line.rend()) & 0x7FFF) == check2;
}

inline TwinLine find_twin_line(unsigned number, std::uint32_t seed) {
    // The change to a CRC of a message from xoring d into the byte that has
    // `after` bytes after it.
    auto effect = [](unsigned char d, std::size_t after) {
        std::string m(after + 1, '\0');
        m[0] = static_cast<char>(d);
        return crc7p(m.begin(), m.end());
    };
    static const auto check2_effect = [&] {
        std::vector<std::array<unsigned, 256>> t(67);
        for (std::size_t p = 0; p < 67; ++p)
            for (unsigned d = 0; d < 256; ++d)
                t[p][d] = effect(static_cast<unsigned char>(d), p) & 0x7FFF;
        return t;
    }();
    static const auto data_effect = [&] {
        std::vector<std::array<unsigned, 256>> t(64);
        for (std::size_t p = 0; p < 64; ++p)
            for (unsigned d = 0; d < 256; ++d)
                t[p][d] = effect(static_cast<unsigned char>(d), 63 - p) & 0x3FFF;
        return t;
    }();
    for (;;) {
        TwinLine found;
        for (auto& b : found.bytes)
            b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        const std::string a = data_line(found.bytes, number);
        const unsigned data_crc = crc7p(a.begin(), a.begin() + 64) & 0x3FFF;
        const auto low = static_cast<unsigned char>(a[64]);
        const unsigned tag = static_cast<unsigned>(digit_value(a[64])) +
                             216 * (static_cast<unsigned>(digit_value(a[65])) +
                                    216 * static_cast<unsigned>(digit_value(a[66])));
        // Each other character at column 64 by its effect on CRC2.
        std::vector<std::pair<unsigned, unsigned>> by_effect;
        for (unsigned w = 0x21; w <= 0xFC; ++w)
            if (w != low && code_digit(static_cast<unsigned char>(w)))
                by_effect.emplace_back(check2_effect[64][low ^ w], w);
        std::sort(by_effect.begin(), by_effect.end());
        for (std::size_t p = 0; p < 64; ++p) {
            const auto here = static_cast<unsigned char>(a[p]);
            for (unsigned c = 0x21; c <= 0xFC; ++c) {
                if (c == here || !code_digit(static_cast<unsigned char>(c))) continue;
                const unsigned dp = here ^ c;
                auto match = std::lower_bound(by_effect.begin(), by_effect.end(),
                                              std::make_pair(check2_effect[p][dp], 0u));
                for (; match != by_effect.end() && match->first == check2_effect[p][dp]; ++match) {
                    const unsigned w = match->second;
                    const unsigned new_tag =
                        tag - static_cast<unsigned>(digit_value(low)) +
                        static_cast<unsigned>(digit_value(static_cast<unsigned char>(w)));
                    if ((new_tag >> 14) != number ||
                        (new_tag & 0x3FFF) != (data_crc ^ data_effect[p][dp]))
                        continue;
                    found.sent = a;
                    found.twin = a;
                    found.twin[p] = static_cast<char>(c);
                    found.twin[64] = static_cast<char>(w);
                    found.damaged = a;
                    found.damaged[p] = static_cast<char>(c);
                    return found;
                }
            }
        }
    }
}

inline std::string hex_upper(unsigned value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
    return buffer;
}

// Pseudo-random bytes, the same for the same seed.
inline std::string file_bytes(std::size_t size, std::uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

// Writes the set of contents (8.3 name short_name, BASE.EXT upper case) into
// dir as base.p01, base.p02 ... (lower case), lines_per_part lines a part.
// Returns the file names.
inline std::vector<std::string> write_set(const std::filesystem::path& dir,
                                          const std::string& short_name,
                                          const std::string& contents,
                                          unsigned lines_per_part = 512) {
    const std::string base = short_name.substr(0, short_name.find('.'));
    std::string lower_base;
    for (char c : base)
        lower_base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto size = static_cast<unsigned>(contents.size());
    const unsigned lines = (size + 61) / 62;
    const unsigned parts = (lines + lines_per_part - 1) / lines_per_part;
    std::vector<std::string> names;
    for (unsigned k = 1; k <= parts; ++k) {
        const unsigned first = (k - 1) * lines_per_part;
        const unsigned count = std::min(lines_per_part, lines - first);
        char head[80];
        std::snprintf(head, sizeof head, " go_7+. %03u of %03u %-12s %07u %04X %03X (7PLUS v2.2)",
                      k, parts, short_name.c_str(), size, count * 64, lines_per_part);
        std::string part = control_line(head, "\xB0\xB1\xB2\xDB") + "\n";
        for (unsigned i = 0; i < count; ++i) {
            std::array<std::uint8_t, 62> bytes{};
            const std::size_t at = std::size_t{first + i} * 62;
            for (std::size_t j = 0; j < 62 && at + j < contents.size(); ++j)
                bytes[j] = static_cast<std::uint8_t>(contents[at + j]);
            part += data_line(bytes, i) + "\n";
        }
        const std::string label = parts == 1
                                      ? short_name.substr(0, short_name.find('.')) + ".7PL"
                                      : base + ".P" + hex_upper(k, 2) + "/" + hex_upper(parts, 2);
        part += control_line(" stop_7+. (" + label + ") [28746000]", "\xB0\xB1\xB2\xDB") + "\n";
        std::string name =
            lower_base + (parts == 1 ? ".7pl" : ".p" + [&] {
                std::string h = hex_upper(k, 2);
                for (char& c : h)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return h;
            }());
        testing_support::write_file(dir / name, part);
        names.push_back(name);
    }
    return names;
}

}  // namespace karvelon::test_sets
