/*
 * Checks how control lines are read: set headers, long names, footers and the packed DOS time a
 * footer carries. Some lines come from fixture files, others are built and sealed here so that one
 * field at a time can be made wrong. Fixture lines pass through the same steps in the same order:
 * recognised by their start, checked as a control line, then parsed. A header's numbers must agree
 * with each other, counting 62 file bytes and 64 code characters to a line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "sevenplus/dos_time.h"
#include "sevenplus/footer_line.h"
#include "sevenplus/header_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/long_name_line.h"
#include "sevenplus/text_lines.h"
#include "tests/harness/row_name.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// A control line from its first 62 columns and its marks, sealed.
std::string control_line(std::string text, std::string_view marks) {
    // This pads a short text and cuts a long one, so the marks land on columns 62 to 65 in either
    // case. They must be in place before the line is sealed.
    text.resize(62, ' ');
    text += marks;
    seal_control_line(text);
    return text;
}

constexpr std::string_view kHeaderMarks = "\xB0\xB1\xB2\xDB";
// The long-name line ends its marks in '*' where the other set has 0xDB, and its parser refuses a
// line with the wrong ones.
constexpr std::string_view kFirstHeaderMarks = "\xB0\xB1\xB2*";

// line is the index from 0 of the header within the file. It is 1 for the hello-bbs file, where
// another line comes first.
struct ReadsTheFixtureHeadersCase {
    const char* file;
    std::size_t line;
    Header expected;
};

// The code count is 64 times the lines of that part. 30000 bytes are 484 lines; with 162 (0xA2) a
// part, part 1 holds 162 * 64 = 0x2880 characters, and part 3 has the remaining 160 lines, 0x2800.
const ReadsTheFixtureHeadersCase kReadsTheFixtureHeadersCases[] = {
    {"data/data.p01", 0, {1, 3, "DATA.BIN", 30000, 0x2880, 0xA2, true}},
    {"data/data.p03", 0, {3, 3, "DATA.BIN", 30000, 0x2800, 0xA2, true}},
    {"many/exact.p10", 0, {16, 20, "EXACT.BIN", 1240, 0x40, 1, true}},
    {"hello-bbs/hello.7pl", 1, {1, 1, "HELLO.TXT", 700, 0x300, 12, true}},
    {"lfn/karvelon.7pl", 0, {1, 1, "KARVELON.TXT", 325, 0x180, 6, true}},
};

// Prints the file name for a failing row instead of the struct's bytes.
void PrintTo(const ReadsTheFixtureHeadersCase& c, std::ostream* out) {
    *out << c.file;
}

// One test per row, so that one runs alone.
class SevenPlusHeader : public testing::TestWithParam<ReadsTheFixtureHeadersCase> {};

TEST_P(SevenPlusHeader, ReadsTheFixtureHeaders) {
    const ReadsTheFixtureHeadersCase& c = GetParam();
    SCOPED_TRACE(c.file);
    std::string file = read_fixture(c.file);
    // The line is a view into file, so file has to be a named variable that outlives it. at()
    // throws if the fixture has fewer lines than the row expects.
    std::string_view line = split_lines(file).at(c.line);
    ASSERT_TRUE(looks_like_header(line));
    ASSERT_TRUE(control_line_valid(line));
    auto h = parse_header_line(line);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->part, c.expected.part);
    EXPECT_EQ(h->parts, c.expected.parts);
    EXPECT_EQ(h->name, c.expected.name);
    EXPECT_EQ(h->size, c.expected.size);
    EXPECT_EQ(h->code_chars, c.expected.code_chars);
    EXPECT_EQ(h->lines_per_part, c.expected.lines_per_part);
    EXPECT_EQ(h->long_name_follows, c.expected.long_name_follows);
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusHeader, testing::ValuesIn(kReadsTheFixtureHeadersCases),
                         [](const testing::TestParamInfo<ReadsTheFixtureHeadersCase>& row) {
                             // The file name labels the row, so each file may stand in the table
                             // once: GoogleTest refuses two tests of the same name.
                             return karvelon::testing_support::row_name_in(
                                 kReadsTheFixtureHeadersCases, row.index,
                                 [](const ReadsTheFixtureHeadersCase& c) { return c.file; });
                         });

// Apart from the two valid rows, each row breaks one rule. Two parts of 162 lines hold 324 of the
// 484 needed, so that set is refused. In the row split at 0x201, 513 lines, the code count 0x7900
// is right for 484 lines, which leaves the split as the only fault.
TEST(SevenPlusHeader, RefusesFieldsThatDoNotDescribeOneSet) {
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"as written", " go_7+. 002 of 003 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2)", true},
        {"last part shorter", " go_7+. 003 of 003 DATA.BIN     0030000 2800 0A2 (7PLUS v2.2)",
         true},
        {"code count wrong", " go_7+. 002 of 003 DATA.BIN     0030000 2800 0A2 (7PLUS v2.2)",
         false},
        {"part above count", " go_7+. 004 of 003 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2)",
         false},
        {"part zero", " go_7+. 000 of 003 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2)", false},
        {"too few parts", " go_7+. 001 of 002 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2)", false},
        {"size zero", " go_7+. 001 of 001 DATA.BIN     0000000 0000 001 (7PLUS v2.2)", false},
        {"split above 512", " go_7+. 001 of 001 DATA.BIN     0030000 7900 201 (7PLUS v2.2)", false},
        {"decimal where hex", " go_7+. 001 of 003 DATA.BIN     003x000 2880 0A2 (7PLUS v2.2)",
         false},
        {"word missing", " go_7+. 001 003 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2)", false},
        {"not a header", " go_text. 001 of 003 DATA.BIN  0030000 2880 0A2 (7PLUS v2.2)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_header_line(control_line(c.text, kHeaderMarks)).has_value(), c.valid);
    }
    std::string good = control_line(cases[0].text, kHeaderMarks);
    // Only the third mark differs from the valid line, 0xB3 for 0xB2; the fields before it and the
    // check characters behind it stay.
    EXPECT_FALSE(parse_header_line(good.substr(0, 62) + "\xB0\xB1\xB3\xDB" + good.substr(66)));
}

TEST(SevenPlusHeader, SameSetComparesWhatEveryPartShares) {
    // The two differ in part number and in whether a long name follows, which may vary within a
    // set; name, size and split may not.
    Header a{1, 3, "DATA.BIN", 30000, 0x2880, 0xA2, true};
    Header b{2, 3, "DATA.BIN", 30000, 0x2880, 0xA2, false};
    EXPECT_TRUE(a.same_set(b));
    b.name = "ARCHIVE.ZIP";
    EXPECT_FALSE(a.same_set(b));
    // Two full parts take 324 of the 484 lines, leaving 160 for the third. A part number past the
    // count gives 0 and not a wrapped-around difference.
    EXPECT_EQ(a.lines_in_part(3), 160u);
    EXPECT_EQ(a.lines_in_part(4), 0u);
}

TEST(SevenPlusHeader, SeesTheLost8thBit) {
    std::string file = read_fixture("hello/hello.7pl");
    std::string header(split_lines(file).at(0));
    EXPECT_FALSE(header_lost_8th_bit(header));
    // Does what a seven-bit path does: the mark 0xB0 arrives as '0', 0xB1 as '1' and 0xB2 as '2'.
    // Such a header has to be told apart from one that is merely damaged.
    for (char& c : header) c = static_cast<char>(c & 0x7F);
    EXPECT_TRUE(header_lost_8th_bit(header));
}

TEST(SevenPlusLongName, ReadsTheNameUpToTheFill) {
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"KarvelonTestFile-With.Long_MixedCase.Name.txt",
         "KarvelonTestFile-With.Long_MixedCase.Name.txt"},
        {"../../x", "../../x"},
        {"", ""},
        {std::string(61, 'n'), std::string(61, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name stands between one leading slash and a run of slashes up to column 62. It ends
        // where that closing run begins, not at the first slash, so "../../x" comes back whole. A
        // name of 61 characters leaves no fill, and an empty one is slashes throughout.
        std::string text = "/" + c.name;
        text.resize(62, '/');
        auto name = parse_long_name_line(control_line(text, kFirstHeaderMarks));
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, c.expected);
    }
    EXPECT_FALSE(parse_long_name_line(control_line("no slash", kFirstHeaderMarks)));
    EXPECT_FALSE(parse_long_name_line(control_line("/x/", kHeaderMarks)));
}

// The label's part number and count are hex: part 16 of 20 is "P10/14". A set of one part has 7PL
// and no count. Twelve timestamp digits and eight give the same dos_time, which is the low 32
// bits; the digits themselves are kept as read.
TEST(SevenPlusFooter, ReadsLabelAndTimeOfAnyLength) {
    struct Case {
        const char* file;
        std::string label;
        std::string timestamp;
    } cases[] = {
        {"data/data.p01", "DATA.P01/03", "FE0028746000"},
        {"many/exact.p10", "EXACT.P10/14", "FE0028746000"},
        {"hello-ts32/hello.7pl", "HELLO.7PL", "28746000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string file = read_fixture(c.file);
        auto lines = split_lines(file);
        std::string_view line = lines.back();
        ASSERT_TRUE(looks_like_footer(line));
        ASSERT_TRUE(control_line_valid(line));
        auto f = parse_footer_line(line);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->label, c.label);
        EXPECT_EQ(f->timestamp, c.timestamp);
        EXPECT_EQ(f->dos_time, 0x28746000u);
    }
    EXPECT_EQ(footer_label("EXACT.BIN", 16, 20), "EXACT.P10/14");
    EXPECT_EQ(footer_label("HELLO.TXT", 1, 1), "HELLO.7PL");
    EXPECT_EQ(footer_label("README", 2, 3), "README.P02/03");
}

// The high half holds the date as seven bits of year from 1980, four of month and five of day; the
// low half holds hour, minute and seconds in twos. 0x6800 is 13 << 11, one o'clock in the
// afternoon. In the row for hour 24 the date, 13 January 1980, is valid, so the hour alone causes
// the refusal.
TEST(SevenPlusDosTime, DecodesFieldsAndRefusesImpossibleOnes) {
    EXPECT_EQ(decode_dos_time(0x28746000), (DosTime{2000, 3, 20, 12, 0, 0}));
    EXPECT_EQ(decode_dos_time(0x28746800), (DosTime{2000, 3, 20, 13, 0, 0}));
    EXPECT_EQ(decode_dos_time(0x0021BF7D), (DosTime{1980, 1, 1, 23, 59, 58}));
    EXPECT_FALSE(decode_dos_time(0));                         // day and month 0
    EXPECT_FALSE(decode_dos_time(0x002D0000 | (24u << 11)));  // hour 24
    EXPECT_FALSE(decode_dos_time(0x01A10000));                // month 13
}

}  // namespace
}  // namespace karvelon::sevenplus
