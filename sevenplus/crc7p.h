// The one CRC behind every check field. The byte enters the low end of the
// register (the long-division form), so the value is M(x) mod P(x) without
// the usual 16 appended zero bits, and it is linear in the message: that is
// what lets a one-character repair be tried with a table lookup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karvelon::sevenplus {

namespace detail {

constexpr std::array<std::uint16_t, 256> make_crc_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned r = n << 8;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? ((r << 1) ^ 0x1021) : (r << 1);
        table[n] = static_cast<std::uint16_t>(r);
    }
    return table;
}

inline constexpr std::array<std::uint16_t, 256> kCrcTable = make_crc_table();
static_assert(kCrcTable[1] == 0x1021 && kCrcTable[0x80] == 0x9188 && kCrcTable[0xFF] == 0x1EF0);

// R * x^16 mod P for the register's high byte (high) or low byte alone: by
// linearity their sum is the register moved on by two bytes.
constexpr std::array<std::uint16_t, 256> make_two_step_table(bool high) {
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        unsigned r = high ? n << 8 : n;
        for (int step = 0; step < 2; ++step) r = kCrcTable[r >> 8] ^ ((r & 0xFFu) << 8);
        table[n] = static_cast<std::uint16_t>(r);
    }
    return table;
}

inline constexpr std::array<std::uint16_t, 256> kTwoStepHigh = make_two_step_table(true);
inline constexpr std::array<std::uint16_t, 256> kTwoStepLow = make_two_step_table(false);

// Lines are 69 characters (70 before a deletion repair), so 70 positions cover
// every weight a repair or a reader asks for.
inline constexpr unsigned kMaxFollowing = 70;

using WeightTable = std::array<std::array<std::uint16_t, 256>, kMaxFollowing>;

// kWeights[k][b]: b * x^(8k) mod P, what byte b adds to the CRC of a message
// when k more bytes follow it. A CRC from R = 0 is the XOR of its bytes'
// weights, which do not wait for each other as the steps of the register do.
constexpr WeightTable make_weights() {
    WeightTable w{};
    for (unsigned b = 0; b < 256; ++b) {
        auto r = static_cast<std::uint16_t>(b);
        for (unsigned k = 0; k < kMaxFollowing; ++k) {
            w[k][b] = r;
            r = static_cast<std::uint16_t>(kCrcTable[r >> 8] ^ ((r & 0xFFu) << 8));
        }
    }
    return w;
}

inline constexpr WeightTable kWeights = make_weights();

}  // namespace detail

constexpr std::uint16_t crc7p_step(std::uint16_t r, unsigned char b) {
    return static_cast<std::uint16_t>(detail::kCrcTable[r >> 8] ^ (((r & 0xFFu) << 8) | b));
}

// Two steps at once, first then second: half as long a chain of lookups.
constexpr std::uint16_t crc7p_step2(std::uint16_t r, unsigned char first, unsigned char second) {
    return static_cast<std::uint16_t>(detail::kTwoStepHigh[r >> 8] ^ detail::kTwoStepLow[r & 0xFF] ^
                                      ((unsigned{first} << 8) | second));
}

constexpr std::uint16_t crc7p(std::string_view bytes, std::uint16_t r = 0) {
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        r = crc7p_step2(r, static_cast<unsigned char>(bytes[i]),
                        static_cast<unsigned char>(bytes[i + 1]));
    if (i < bytes.size()) r = crc7p_step(r, static_cast<unsigned char>(bytes[i]));
    return r;
}

// The same function over the bytes taken from the last to the first.
constexpr std::uint16_t crc7p_reversed(std::string_view bytes) {
    std::uint16_t r = 0;
    std::size_t i = bytes.size();
    for (; i > 1; i -= 2)
        r = crc7p_step2(r, static_cast<unsigned char>(bytes[i - 1]),
                        static_cast<unsigned char>(bytes[i - 2]));
    if (i == 1) r = crc7p_step(r, static_cast<unsigned char>(bytes[0]));
    return r;
}

static_assert(crc7p("\x12\x34\x56") == crc7p_step(crc7p_step(crc7p_step(0, 0x12), 0x34), 0x56));
static_assert(crc7p_reversed("\x12\x34\x56") ==
              crc7p_step(crc7p_step(crc7p_step(0, 0x56), 0x34), 0x12));

// What one byte b contributes when `following` more bytes come after it: the
// change that replacing a byte by (old ^ b) makes to the CRC of the message.
// That is b * x^(8 * following) mod P.
std::uint16_t crc7p_weight(unsigned following, unsigned char b);

// The inverse: the byte change b whose weight is w, or a value above 0xFF
// when no single byte makes that change. x is invertible mod P, so this is
// one multiplication by x^(-8 * following).
unsigned crc7p_unweight(unsigned following, std::uint16_t w);

}  // namespace karvelon::sevenplus
