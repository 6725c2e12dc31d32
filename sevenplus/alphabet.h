// The 216 code characters: a line carries numbers in radix 216, one digit per
// byte, and only bytes that survive 8-bit mail paths are used as digits.
#pragma once

#include <array>
#include <cstdint>

namespace karvelon::sevenplus {

inline constexpr unsigned kRadix = 216;

namespace detail {

constexpr bool is_code_byte(unsigned b) {
    return (b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) || (b >= 0x80 && b <= 0x90) ||
           b == 0x92 || (b >= 0x94 && b <= 0xFC);
}

struct Tables {
    std::array<std::int16_t, 256> digit{};
    std::array<std::uint8_t, kRadix> byte{};
};

constexpr Tables make_tables() {
    Tables t;
    unsigned next = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (is_code_byte(b)) {
            t.digit[b] = static_cast<std::int16_t>(next);
            t.byte[next++] = static_cast<std::uint8_t>(b);
        } else {
            t.digit[b] = -1;
        }
    }
    return t;
}

inline constexpr Tables kTables = make_tables();
static_assert(kTables.byte[0] == 0x21 && kTables.byte[kRadix - 1] == 0xFC);
static_assert(kTables.digit[0x92] == 110 && kTables.digit[0x94] == 111);

}  // namespace detail

// The digit value of a byte, or -1 when the byte is no code character.
constexpr int digit_of(char c) {
    return detail::kTables.digit[static_cast<unsigned char>(c)];
}

constexpr char code_char(unsigned digit) {
    return static_cast<char>(detail::kTables.byte[digit]);
}

}  // namespace karvelon::sevenplus
