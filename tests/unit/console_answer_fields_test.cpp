/*
 * Checks how a typed answer line is split into fields and how a number field becomes a 16-bit
 * choice. An AnswerLine keeps a read position that each take moves past the field and a following
 * comma, so the order of the takes decides which field is read. Number fields come back as long
 * double, with 0 for text that cannot be read as a number; the conversion to a choice then rounds
 * and checks the range. Most number tables run through both steps, while others look at the raw
 * value or the position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "console/answer_fields.h"

namespace karvelon::console {
namespace {

// Blanks before a field are skipped. An unquoted field runs to the comma and keeps its trailing
// blanks; a quoted one ends at the closing quote or the end of the line, and may hold commas. A
// quote inside an unquoted field is an ordinary character. After a closing quote, blanks and a
// comma are consumed: four characters, two blanks and the comma give position 7.
TEST(TextField, TakesTheFirstFieldOfTheLine) {
    struct Case {
        std::string typed;
        std::string value;
        std::size_t position_after;
    };
    const Case cases[] = {
        {"j", "j", 1},
        {"  j", "j", 3},
        {"j ", "j ", 2},  // the trailing space is kept
        {"j,x", "j", 2},
        {",", "", 1},
        {"", "", 0},
        {"   ", "", 3},
        {"\"j\"", "j", 3},
        {"\"a,b\"", "a,b", 5},
        {"\"ab", "ab", 3},
        {"\"ab\"cd", "ab", 4},  // what follows the closing quote stays unread
        {"a\"b", "a\"b", 3},
        {"\"ab\"  , cd", "ab", 7},
        {"\" a b \"", " a b ", 7},
        {"\"\",x", "", 3},
        {"a b,c", "a b", 4},
        {"J", "J", 1},
        {"Proef.P01", "Proef.P01", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        AnswerLine line(c.typed);
        EXPECT_EQ(line.take_text_field(), c.value);
        EXPECT_EQ(line.read_position(), c.position_after);
    }
}

// The comma inside the quotes does not end the field: the second take starts at 2, closes its
// quote at 7, passes the blank and the comma at 9 and stops at 10. A take at the end of the line
// gives an empty field rather than failing.
TEST(TextField, EachTakeStartsAfterTheCommaOfTheLast) {
    AnswerLine line("a, \"b,c\" ,d");
    EXPECT_EQ(line.take_text_field(), "a");
    EXPECT_EQ(line.read_position(), 2U);
    EXPECT_EQ(line.take_text_field(), "b,c");
    EXPECT_EQ(line.read_position(), 10U);
    EXPECT_EQ(line.take_text_field(), "d");
    EXPECT_EQ(line.take_text_field(), "");
}

struct NumberCase {
    std::string typed;
    std::optional<std::int16_t> choice;  // empty: run-time error 6
};

std::optional<std::int16_t> choice_for(const std::string& typed) {
    AnswerLine line(typed);
    // Error 6 can come only from this conversion, because reading a field reports nothing: bad
    // text has already become 0.
    return to_choice_number(line.take_number_field());
}

void expect_choices(std::initializer_list<NumberCase> cases) {
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        EXPECT_EQ(choice_for(c.typed), c.choice);
    }
}

constexpr std::nullopt_t error_6 = std::nullopt;

// Reading stops at the first character that does not fit, so 2abc gives 2. An exponent letter is
// different: once E or D follows the digits, a missing power makes the whole field 0, as with 5e
// and 3ex. A sign must touch its digits and cannot stand before a radix form.
TEST(NumberField, DecimalForm) {
    expect_choices({
        {"2", 2},   {"+2", 2},      {"  2", 2},    {"2abc", 2},  {"5.", 5},    {"2,5", 2},
        {"2 5", 2}, {"-2", -2},     {"abc", 0},    {"", 0},      {"-", 0},     {"- 5", 0},
        {".", 0},   {"+.5", 0},     {"-&H1", 0},   {"P01", 0},   {"7PL", 7},   {"1e1", 10},
        {"2D0", 2}, {"1E4", 10000}, {"1.5D1", 15}, {"25e-1", 2}, {"35E-1", 4}, {"5e", 0},
        {"2d", 0},  {"1e+", 0},     {"1e-", 0},    {"3ex", 0},
    });
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the same rule below zero.
// At the edges, 32766.5 falls back to 32766 and -32767.5 goes to -32768, both still in range.
TEST(NumberField, RoundsHalvesToEven) {
    expect_choices({
        {"1.4", 1},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"0.5", 0},
        {"-0.5", 0},
        {".4", 0},
        {"-.5", 0},
        {"-0.4", 0},
        {"-1.5", -2},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.6", 3},
        {"-2.6", -3},
        {"32766.5", 32766},
        {"-32767.5", -32768},
        {"1234.5", 1234},
        {"1235.5", 1236},
    });
}

// A double would round these onto the half and then to the even side; the 64-bit
// significand keeps them just off it.
TEST(NumberField, KeepsDigitsThatADoubleWouldLose) {
    expect_choices({
        {"0.50000000000000001", 1},
        {"3.49999999999999999", 3},
        {"2.50000000000000000", 2},
    });
    AnswerLine line("123456789012345678");
    // This value lies above 2^53, so passing through a double would change it to
    // 123456789012345680.
    EXPECT_EQ(line.take_number_field(), 123456789012345678.0L);
}

// Digits are counted as typed, leading zeros and decimals included, and a nineteenth turns the
// field into 0 rather than an error. The last row has one digit before the point and 17 after it,
// exactly 18, and its power brings the value back to 1.
TEST(NumberField, EighteenDigitsAtMost) {
    expect_choices({
        {"000000000000000002", 2},
        {"0000000000000000002", 0},
        {"1.000000000000000000", 0},
        {"1.00000000000000000", 1},
        {"1234567890123456789", 0},
        {"12345678901234567.89", 0},
        {"100000000000000000", error_6},
        {"0.00000000000000001e17", 1},
    });
}

// The power that counts is the typed exponent less the number of decimals, and it must lie from
// -306 to 306. So 0.1e307 has power 306 and is read, then fails as a choice, while 1e307 becomes
// 0. Leading zeros in the exponent do no harm.
TEST(NumberField, PowerOfTenWithinRange) {
    expect_choices({
        {"1e307", 0},
        {"1e306", error_6},
        {"1e10", error_6},
        {"0.1e307", error_6},
        {"1e0000000000000000000000002", 100},
        {"1e0000000000000000000000307", 0},
        {"1e99999999999999999999", 0},
        {"1e4294967297", 0},  // 2^32 + 1: a wrapped 32-bit exponent would read as 10
    });
    struct Case {
        std::string typed;
        bool zero;
    };
    // Only the power counts, not the size of the value: 10e-307 is 1e-306 but reads as 0.
    const Case cases[] = {
        {"1e-306", false},   {"1e-307", true},
        {"10e-307", true},   {"1.5e-306", true},
        {"9e306", false},    {"1e-99999999999999", true},
        {"0.1e-305", false}, {"123456789012345678e288", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        AnswerLine line(c.typed);
        const long double value = line.take_number_field();
        EXPECT_TRUE(std::isfinite(value));
        // The raw value is compared because a choice number could not show the difference: 1e-306
        // would round to 0 as well.
        EXPECT_EQ(value == 0.0L, c.zero);
    }
}

// The comparison has no tolerance, so scaling by a power of ten must give the same long double as
// the compiler's literal. Digits of the exponent do not count towards the 18.
TEST(NumberField, ExactValues) {
    struct Case {
        std::string typed;
        long double value;
    };
    const Case cases[] = {
        {".5", 0.5L},
        {"-2.5", -2.5L},
        {"12.5e1", 125.0L},
        {"1.5D+2", 150.0L},
        {"1e-1", 0.1L},
        {"1e-0000000000000000000001", 0.1L},
        {".000000000000000001", 1e-18L},
        {"1e18", 1e18L},
        {"&HFFFF", -1.0L},
        {"&H7FFF", 32767.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        AnswerLine line(c.typed);
        EXPECT_EQ(line.take_number_field(), c.value);
    }
}

// H is hexadecimal, B binary, and O, Q or no letter octal, in either case. The digits form a
// 16-bit pattern read as signed, so FFFF is -1 and octal 177777 is too. A larger value becomes 0
// and is not cut to its low bits, or &H10001 would give 1. Reading stops at a digit outside the
// radix: &B102 gives binary 10, which is 2.
TEST(NumberField, RadixForms) {
    expect_choices({
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&Q17", 15},
        {"&17", 15},
        {"&q17", 15},
        {"&B101", 5},
        {"&b101", 5},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 0},
        {"&H10001", 0},
        {"&B11111111111111111", 0},
        {"&H", 0},
        {"&O8", 0},
        {"&", 0},
        {"&B2", 0},
        {"&B102", 2},
        {"&H1G", 1},
        {"&177777", -1},
        {"&200000", 0},
        {"&H0000000001", 1},
        {"  &H1F,2", 31},
        {"& 5", 0},
        {"&He", 14},
    });
}

// The range is checked after rounding. 32767.5 rounds to 32768 and fails, while -32768.5 rounds to
// the even -32768 and passes.
TEST(NumberField, ChoiceNumberRange) {
    expect_choices({
        {"32767", 32767},
        {"32767.4", 32767},
        {"32767.5", error_6},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"-32768.6", error_6},
        {"-32769", error_6},
        {"40000", error_6},
        {"-40000", error_6},
    });
}

// The position moves past the digits even when the value is rejected: &H12345 is too large and
// reads as 0, but its seven characters and the comma are consumed, giving 8. A character that does
// not fit the radix stays unread, as the 8 in &O78.
TEST(NumberField, ReadPositionIsPastTheFieldAndItsComma) {
    struct Case {
        std::string typed;
        std::size_t position_after;
    };
    const Case cases[] = {
        {"2", 1},    {"2,5", 2}, {"2 , 5", 4},     {"2 5", 2},  {"  -7 ,x", 6}, {"&H1F,3", 5},
        {"2abc", 1}, {"", 0},    {"&H12345,2", 8}, {"&O78", 3}, {"&B", 2},      {"&Hx", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        AnswerLine line(c.typed);
        line.take_number_field();
        EXPECT_EQ(line.read_position(), c.position_after);
    }
}

// Converting a floating value that does not fit the integer type is undefined, so the range must
// be tested first. NaN compares false with both limits and would slip through a test for too small
// or too large. 65536 would wrap to 0 if it were merely cut to 16 bits.
TEST(ChoiceNumber, ValuesThatNoAnswerCanReach) {
    constexpr long double infinity = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(to_choice_number(32767.4999999L), 32767);
    EXPECT_EQ(to_choice_number(-32768.4999999L), -32768);
    EXPECT_EQ(to_choice_number(-0.0L), 0);
    EXPECT_EQ(to_choice_number(65536.0L), std::nullopt);
    EXPECT_EQ(to_choice_number(-std::numeric_limits<long double>::max()), std::nullopt);
    EXPECT_EQ(to_choice_number(infinity), std::nullopt);
    EXPECT_EQ(to_choice_number(-infinity), std::nullopt);
    EXPECT_EQ(to_choice_number(std::numeric_limits<long double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace karvelon::console
