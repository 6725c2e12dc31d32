// The numbers in header, footer and report lines: a whole word in one base,
// with a ceiling, and nothing else taken for a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sevenplus/words.h"

namespace karvelon::sevenplus {
namespace {

// One word read both ways under one inclusive limit; nullopt means that the word is refused in
// that base.
struct NumberWordCase {
    std::string word;
    std::uint64_t limit;
    std::optional<std::uint64_t> decimal;
    std::optional<std::uint64_t> hex;
};

TEST(NumberWords, WholeWordInItsBaseUpToTheLimit) {
    // With this limit only a value that does not fit in 64 bits is too large.
    constexpr std::uint64_t kAny = UINT64_MAX;
    // The limit applies to the value, not to the digits: "1000" under 0xFFF (4095) passes as
    // decimal 1000 but fails as hex 4096. A value of 2^64 is refused, not wrapped to 0, while
    // leading zeros may make a word longer than any 64-bit number.
    const NumberWordCase cases[] = {
        {"0", kAny, 0, 0},
        {"255", kAny, 255, 0x255},
        {"0009", kAny, 9, 9},
        {"FF", kAny, std::nullopt, 0xFF},
        {"ff", kAny, std::nullopt, 0xFF},
        {"aB1", kAny, std::nullopt, 0xAB1},
        {"", kAny, std::nullopt, std::nullopt},
        {"12x", kAny, std::nullopt, std::nullopt},
        {"G", kAny, std::nullopt, std::nullopt},
        {"+1", kAny, std::nullopt, std::nullopt},
        {"-1", kAny, std::nullopt, std::nullopt},
        {" 1", kAny, std::nullopt, std::nullopt},
        {"0x1F", kAny, std::nullopt, std::nullopt},
        {"255", 255, 255, std::nullopt},
        {"256", 255, std::nullopt, std::nullopt},
        {"FFF", 0xFFF, std::nullopt, 0xFFF},
        {"1000", 0xFFF, 1000, std::nullopt},
        {"18446744073709551615", kAny, UINT64_MAX, std::nullopt},
        {"18446744073709551616", kAny, std::nullopt, std::nullopt},
        {"FFFFFFFFFFFFFFFF", kAny, std::nullopt, UINT64_MAX},
        {"10000000000000000", kAny, 10000000000000000, std::nullopt},
        {"0000000000000000000000001", kAny, 1, 1},
    };
    for (const NumberWordCase& c : cases) {
        // The brackets make the empty word and the leading blank visible in a failure.
        SCOPED_TRACE("[" + c.word + "] limit " + std::to_string(c.limit));
        EXPECT_EQ(parse_decimal(c.word, c.limit), c.decimal);
        EXPECT_EQ(parse_hex(c.word, c.limit), c.hex);
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
