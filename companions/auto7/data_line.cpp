/*
 * Converts between 62 bytes and a line of 69 characters. Each half of 31 bytes is cut into eight
 * groups of 31 bits, written as four digits each, lowest digit first. Three tag digits then hold
 * the line number and a 14-bit CRC, and two more a check that runs backward over all before it.
 * write_data_line fills these fields in that order because each check reads what precedes it;
 * read_valid_data_line undoes it and verifies both checks, while decode_data_line compares neither
 * itself.
 */
#include "companions/auto7/data_line.h"

#include <algorithm>
#include <cstring>

#include "companions/auto7/alphabet.h"
#include "companions/auto7/crc7p.h"
#include "companions/auto7/line_check.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::size_t kHalfBytes = 31;
constexpr std::size_t kGroups = 8;
constexpr std::uint64_t kGroupLimit = 1ull << 31;
constexpr unsigned kPairs = kRadix * kRadix;

// Two digits at a time, lowest first: a group of 31 bits is two such pairs,
// which halves the divisions of the encoder's inner loop.
const std::array<std::array<char, 2>, kPairs>& digit_pairs() {
    static const auto table = [] {
        std::array<std::array<char, 2>, kPairs> t{};
        // The low digit comes first: v = kRadix + 3 gives the characters for 3 and 1.
        for (unsigned v = 0; v < kPairs; ++v) t[v] = {code_char(v % kRadix), code_char(v / kRadix)};
        return t;
    }();
    return table;
}

// 128-bit arithmetic, which GCC and clang both have.
__extension__ using u128 = unsigned __int128;

// The swaps count on a host that stores the low byte first; the high word goes out before the low
// one.
void store_big_endian(std::uint8_t* to, u128 value) {
    const std::uint64_t words[2] = {__builtin_bswap64(static_cast<std::uint64_t>(value >> 64)),
                                    __builtin_bswap64(static_cast<std::uint64_t>(value))};
    std::memcpy(to, words, sizeof words);
}

}  // namespace

std::optional<DataLine> decode_data_line(std::string_view line) {
    auto tag = stored_tag(line);
    if (!tag) return std::nullopt;
    DataLine out;
    out.number = tag->number;
    std::size_t o = 0;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t acc = 0;
        int bits = 0;
        for (std::size_t g = 0; g < kGroups; ++g) {
            std::size_t c = half * 32 + g * 4;
            std::uint64_t v = 0;
            // The last character of a group weighs most, so the digits are taken from the back.
            for (std::size_t k = 4; k-- > 0;) {
                int d = digit_of(line[c + k]);
                if (d < 0) return std::nullopt;
                v = v * kRadix + static_cast<unsigned>(d);
            }
            if (v >= kGroupLimit) return std::nullopt;
            acc = (acc << 31) | v;
            bits += 31;
            // The first group yields 3 bytes and leaves 7 bits; each later one yields 4 and leaves
            // one bit fewer. After eight groups nothing is left, so the next half starts clean.
            while (bits >= 8) {
                bits -= 8;
                out.bytes[o++] = static_cast<std::uint8_t>(acc >> bits);
            }
            acc &= (1ull << bits) - 1;
        }
    }
    return out;
}

std::optional<DataLine> read_valid_data_line(std::string_view line) {
    if (line.size() != kLineLength) return std::nullopt;
    // The digits and both CRCs in one loop over the line: three chains that
    // do not wait for each other.
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::array<int, kLineLength> d{};
    int any_bad = 0;
    std::uint16_t forward = 0;
    std::uint16_t backward = 0;
    for (std::size_t i = 0; i < kDataChars; i += 2) {
        forward = crc7p_step2(forward, at(i), at(i + 1));
        // The backward CRC starts at character 66, the last tag digit. It covers 67 characters, an
        // odd number, so one pair and a single step remain after the loop.
        backward = crc7p_step2(backward, at(66 - i), at(65 - i));
        d[i] = digit_of(line[i]);
        d[i + 1] = digit_of(line[i + 1]);
        any_bad |= d[i] | d[i + 1];
    }
    backward = crc7p_step2(backward, at(2), at(1));
    backward = crc7p_step(backward, at(0));
    for (std::size_t i = kDataChars; i < kLineLength; ++i) {
        d[i] = digit_of(line[i]);
        any_bad |= d[i];
    }
    // A bad digit is negative, and its sign bit survives the OR, so one test serves the whole
    // line.
    if (any_bad < 0) return std::nullopt;
    const auto tag =
        static_cast<unsigned>(d[64]) +
        kRadix * (static_cast<unsigned>(d[65]) + kRadix * static_cast<unsigned>(d[66]));
    const auto check2 = static_cast<unsigned>(d[67]) + kRadix * static_cast<unsigned>(d[68]);
    if ((tag >> 14) > kMaxLineNumber || (forward & 0x3FFF) != (tag & 0x3FFF) ||
        (backward & 0x7FFF) != check2)
        return std::nullopt;
    DataLine out;
    out.number = tag >> 14;
    std::array<u128, kGroups> v{};
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t too_large = 0;
        for (std::size_t g = 0; g < kGroups; ++g) {
            const int* c = d.data() + half * 32 + g * 4;
            const std::uint64_t value =
                static_cast<std::uint64_t>(c[0]) +
                kRadix * (static_cast<std::uint64_t>(c[1]) +
                          kRadix * (static_cast<std::uint64_t>(c[2]) +
                                    kRadix * static_cast<std::uint64_t>(c[3])));
            // Four digits can spell values of 2^31 and more, which the encoder never writes; their
            // high bits are gathered here and tested once for each half.
            too_large |= value >> 31;
            v[g] = value;
        }
        if (too_large != 0) return std::nullopt;
        // 31 bytes from eight 31-bit groups: the first four make 124 bits,
        // 15 bytes and 4 bits over; those and the other four make 128.
        // Each written as 16 bytes, most significant first; the second
        // begins on the last byte of the first, which holds only those 4 bits.
        std::uint8_t* o = out.bytes.data() + half * kHalfBytes;
        const u128 first = (v[0] << 93) | (v[1] << 62) | (v[2] << 31) | v[3];
        store_big_endian(o, first << 4);
        // This store has to come second, as it replaces byte 15 with the 4 leftover bits joined to
        // the next 4. It ends at byte 30, the last of this half.
        store_big_endian(
            o + 15, ((first & 0xF) << 124) | (v[4] << 93) | (v[5] << 62) | (v[6] << 31) | v[7]);
    }
    return out;
}

std::string encode_data_line(const std::array<std::uint8_t, kBytesPerLine>& bytes,
                             unsigned number) {
    std::string line(kLineLength, '\0');
    write_data_line(bytes.data(), number, line.data());
    return line;
}

// Reads 62 bytes and writes exactly kLineLength characters to out, with no terminator. number must
// stay within kMaxLineNumber, the bound the reader applies.
void write_data_line(const std::uint8_t* bytes, unsigned number, char* out) {
    const auto& pairs = digit_pairs();
    char* digit = out;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t acc = 0;
        int bits = 0;
        const std::uint8_t* in = bytes + half * kHalfBytes;
        for (std::size_t g = 0; g < kGroups; ++g) {
            // Eight groups use exactly 248 bits, so the loading never runs past the 31 bytes of
            // the half.
            while (bits < 31) {
                acc = (acc << 8) | *in++;
                bits += 8;
            }
            bits -= 31;
            auto v = static_cast<unsigned>((acc >> bits) & (kGroupLimit - 1));
            acc &= (1ull << bits) - 1;
            const auto& low = pairs[v % kPairs];
            const auto& high = pairs[v / kPairs];
            digit = std::copy(high.begin(), high.end(), std::copy(low.begin(), low.end(), digit));
        }
    }
    const std::string_view line(out, kLineLength);
    unsigned tag = (number << 14) | (crc7p(line.substr(0, kDataChars)) & 0x3FFF);
    for (int k = 0; k < 3; ++k) {
        *digit++ = code_char(tag % kRadix);
        tag /= kRadix;
    }
    // The view looks at out itself, so the tag digits just written are part of this check.
    std::uint16_t check2 = line_check2(line);
    out[67] = code_char(check2 % kRadix);
    out[68] = code_char(check2 / kRadix);
}

}  // namespace karvelon::sevenplus
