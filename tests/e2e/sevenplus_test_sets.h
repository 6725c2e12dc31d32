// 7PLUS sets of any size written from the format's own description, so that
// tests of auto7 need not lean on the decoder's code to make their input.
#pragma once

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
