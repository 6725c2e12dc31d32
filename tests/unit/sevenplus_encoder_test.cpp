// The encoder's format pieces: the 8.3 name, the split, the footer's time and
// the control lines, each read back by the decoder's own parsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <ostream>
#include <string>

#include "companions/encoder/control_lines.h"
#include "companions/encoder/footer_time.h"
#include "companions/encoder/set_encoder.h"
#include "companions/encoder/short_name.h"
#include "companions/encoder/split_plan.h"
#include "sevenplus/dos_time.h"
#include "sevenplus/footer_line.h"
#include "sevenplus/header_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/long_name_line.h"
#include "tests/harness/row_name.h"

namespace karvelon::sevenplus {
namespace {

// The last dot starts the extension and earlier ones become underscores, so "archive.tar.gz" has
// the base "archive_tar", cut to eight as "ARCHIVE_". Replacement goes byte by byte: a two-byte
// UTF-8 letter leaves two underscores. An empty base becomes one underscore, and an empty
// extension takes its dot with it.
TEST(SevenPlusShortName, MadeFromTheFilesOwnName) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"hello.txt", "HELLO.TXT"},
        {"KarvelonTestFile-With.Long_MixedCase.Name.txt", "KARVELON.TXT"},
        {"README", "README"},
        {"archive.tar.gz", "ARCHIVE_.GZ"},
        {"a b&c.h+t", "A_B_C.H_T"},
        {"brief.html", "BRIEF.HTM"},
        {"trailing.", "TRAILING"},
        {".profile", "_.PRO"},
        {"na\xC3\xAFve.txt", "NA__VE.TXT"},
        {"x[1]~{2}", "X_1___2_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(short_name_of(c.name), c.expected);
    }
    // Part files are named from the short name's base alone, in lower case, with the extension
    // left off.
    EXPECT_EQ(part_base_of("KARVELON.TXT"), "karvelon");
    EXPECT_EQ(part_base_of("README"), "readme");
}

// The plan works in lines of 62 bytes, rounded up: 30000 bytes are 484 lines. Asked for three
// parts, it rounds 484 / 3 up to 162 lines each. Rounding can also lower the count: 9 lines in
// four parts means 3 a part, and so three parts are enough.
TEST(SevenPlusSplitPlan, LinesAndPartsForEachRequest) {
    // The limits multiplied: 255 parts of 512 lines of 62 bytes. The standard split starts at 138
    // lines a part and grows only when 255 parts do not suffice: 35191 lines would need 256 parts
    // of 138, but fit in 254 of 139.
    constexpr std::uint32_t kMax = 255 * 512 * 62;
    struct Case {
        const char* what;
        std::uint64_t size;
        SplitRequest request;
        SplitProblem problem;
        unsigned lines_per_part;
        unsigned parts;
    } cases[] = {
        {"standard, 484 lines", 30000, {}, SplitProblem::none, 138, 4},
        {"standard, fits one part", 700, {}, SplitProblem::none, 12, 1},
        {"standard, grown past 255 parts", 255 * 138 * 62 + 1, {}, SplitProblem::none, 139, 254},
        {"standard, the largest file", kMax, {}, SplitProblem::none, 512, 255},
        {"standard, one byte more", kMax + 1, {}, SplitProblem::file_too_large, 0, 0},
        {"empty", 0, {}, SplitProblem::empty_file, 0, 0},
        {"three parts", 30000, {SplitKind::parts, 3}, SplitProblem::none, 162, 3},
        {"four parts of 10 lines", 620, {SplitKind::parts, 4}, SplitProblem::none, 3, 4},
        {"four parts of 9 lines need three", 558, {SplitKind::parts, 4}, SplitProblem::none, 3, 3},
        {"more parts than lines", 62, {SplitKind::parts, 5}, SplitProblem::none, 1, 1},
        {"one part of 512 lines",
         std::uint64_t{512} * 62,
         {SplitKind::parts, 1},
         SplitProblem::none,
         512,
         1},
        {"one part of 513 lines",
         std::uint64_t{513} * 62,
         {SplitKind::parts, 1},
         SplitProblem::parts_too_large,
         0,
         0},
        {"no parts", 100, {SplitKind::parts, 0}, SplitProblem::bad_count, 0, 0},
        {"256 parts", 100, {SplitKind::parts, 256}, SplitProblem::bad_count, 0, 0},
        {"ten lines a part", 1240, {SplitKind::lines_per_part, 10}, SplitProblem::none, 10, 2},
        {"more lines a part than lines",
         856,
         {SplitKind::lines_per_part, 100},
         SplitProblem::none,
         14,
         1},
        {"one line a part, 255 lines",
         std::uint64_t{255} * 62,
         {SplitKind::lines_per_part, 1},
         SplitProblem::none,
         1,
         255},
        {"one line a part, 256 lines",
         255 * 62 + 1,
         {SplitKind::lines_per_part, 1},
         SplitProblem::too_many_parts,
         0,
         0},
        {"no lines a part", 100, {SplitKind::lines_per_part, 0}, SplitProblem::bad_count, 0, 0},
        {"512 lines a part",
         std::uint64_t{1024} * 62,
         {SplitKind::lines_per_part, 512},
         SplitProblem::none,
         512,
         2},
        {"513 lines a part", 100, {SplitKind::lines_per_part, 513}, SplitProblem::bad_count, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitPlan plan = plan_split(c.size, c.request);
        EXPECT_EQ(plan.problem, c.problem);
        // When a request is refused, only the problem is compared; the zeros in those rows are
        // placeholders.
        if (c.problem != SplitProblem::none) continue;
        EXPECT_EQ(plan.split.lines_per_part, c.lines_per_part);
        EXPECT_EQ(plan.split.parts, c.parts);
    }
}

// std::tm counts years from 1900 and months from 0, so March 2000 is stored as 100 and 2. The
// fields not set here stay zero.
std::tm local(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// One moment and what it must become: the packed DOS time as decoded again, and its two spellings
// in a footer.
struct DosTimeAndBothFormsCase {
    const char* what;
    std::tm time;
    DosTime expected;  // as the decoder reads it back
    // Hex digits without leading zeros, so 0x00210000 is written "210000".
    const char* plain;
    // Here the low 32 bits are padded to eight digits behind "FE00", or the digits of an early
    // date would move up into the high word.
    const char* with_high_word;
};

// DOS time counts seconds in twos, so 59 is stored as 29 and read back as 58. Its seven-bit year
// runs from 1980 to 2107, and a time outside that range is held at the nearest end instead of
// wrapping round to a wrong year.
const DosTimeAndBothFormsCase kDosTimeAndBothFormsCases[] = {
    {"the fixtures' time",
     local(2000, 3, 20, 12, 0, 0),
     {2000, 3, 20, 12, 0, 0},
     "28746000",
     "FE0028746000"},
    {"odd seconds go down",
     local(2026, 12, 23, 18, 39, 59),
     {2026, 12, 23, 18, 39, 58},
     "5D9794FD",
     "FE005D9794FD"},
    {"before 1980", local(1970, 1, 1, 0, 0, 0), {1980, 1, 1, 0, 0, 0}, "210000", "FE0000210000"},
    {"after 2107",
     local(2200, 6, 1, 0, 0, 0),
     {2107, 12, 31, 23, 59, 58},
     "FF9FBF7D",
     "FE00FF9FBF7D"},
};

// GoogleTest finds this through the type's namespace. Without it, a failing row would be printed
// as the raw bytes of the struct.
void PrintTo(const DosTimeAndBothFormsCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SevenPlusFooterTime : public testing::TestWithParam<DosTimeAndBothFormsCase> {};

TEST_P(SevenPlusFooterTime, DosTimeAndBothForms) {
    const DosTimeAndBothFormsCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Packed once, then checked through the decoder and in both spellings, so a packing error and
    // a formatting error show up as different failures.
    std::uint32_t dos = dos_time_of(c.time);
    EXPECT_EQ(decode_dos_time(dos), c.expected);
    EXPECT_EQ(footer_timestamp(dos, TimeForm::plain), c.plain);
    EXPECT_EQ(footer_timestamp(dos, TimeForm::with_high_word), c.with_high_word);
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusFooterTime, testing::ValuesIn(kDosTimeAndBothFormsCases),
                         [](const testing::TestParamInfo<DosTimeAndBothFormsCase>& row) {
                             // ValuesIn keeps the table's order, so row.index is also the index
                             // into the table. GoogleTest wants each name unique and made of
                             // letters, digits and underscores.
                             return karvelon::testing_support::row_name_in(
                                 kDosTimeAndBothFormsCases, row.index,
                                 [](const DosTimeAndBothFormsCase& c) { return c.what; });
                         });

// Each line is checked as a sealed control line before it is parsed, so a wrong seal is not
// mistaken for a wrong field. The parsers' results are asserted before they are dereferenced.
TEST(SevenPlusControlLines, ReadBackByTheDecodersParsers) {
    // 1240 bytes are 20 lines, one for each of the 20 parts, so the numbers agree with each other
    // as the parser demands. Part 16 also tells decimal from hex.
    std::string header = header_line({16, 20, "EXACT.BIN", 1240, 1, 1});
    ASSERT_TRUE(control_line_valid(header));
    auto fields = parse_header_line(header);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->part, 16u);
    EXPECT_EQ(fields->parts, 20u);
    EXPECT_EQ(fields->name, "EXACT.BIN");
    EXPECT_TRUE(fields->long_name_follows);

    // A name longer than the line holds is shortened before its extension,
    // which the receiver picks an unpacker by; control bytes cannot end it.
    const std::string name = std::string(70, 'n') + "\n.txt";
    // 60 bytes are sent at most; ".txt" takes four of them, which leaves 56 for the start of the
    // name.
    std::string line = long_name_line(name);
    ASSERT_TRUE(control_line_valid(line));
    EXPECT_EQ(parse_long_name_line(line), std::string(56, 'n') + ".txt");
    // A carriage return and a DEL inside the name each become an underscore, so the name stays on
    // one line.
    EXPECT_EQ(parse_long_name_line(long_name_line("a\rb\x7F.txt")), "a_b_.txt");
    struct Case {
        std::string name;
        std::string sent;
    } cases[] = {
        {std::string(60, 'n'), std::string(60, 'n')},
        {std::string(80, 'n') + ".zip", std::string(56, 'n') + ".zip"},
        // "\xC3\xA9" across the cut goes whole; one that fits stays.
        {std::string(55, 'n') + "\xC3\xA9xx.zip", std::string(55, 'n') + ".zip"},
        {std::string(54, 'n') + "\xC3\xA9xx.zip", std::string(54, 'n') + "\xC3\xA9.zip"},
        {std::string(59, 'n') + "\xC3\xA9", std::string(59, 'n')},
        // No extension, or one too long to keep: cut at the end.
        {std::string(70, 'n'), std::string(60, 'n')},
        {"a." + std::string(70, 'e'), "a." + std::string(58, 'e')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut falls on a byte count but must not split a UTF-8 character. With 56 bytes before
        // ".zip", a two-byte letter at bytes 56 and 57 is dropped whole, while one at 55 and 56
        // just fits.
        EXPECT_EQ(long_name_of(c.name), c.sent);
        EXPECT_LE(long_name_of(c.name).size(), kMaxLongName);
    }

    // In a set of one part the label takes the extension 7PL in place of the file's own.
    std::string footer = footer_line("KARVELON.TXT", 1, 1, "28746000");
    ASSERT_TRUE(control_line_valid(footer));
    auto read = parse_footer_line(footer);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->label, "KARVELON.7PL");
    EXPECT_EQ(read->dos_time, 0x28746000u);
}

// The send line goes in front of the header with the file's name and the part number added, and
// the end line follows the footer. The second part is examined because it shows that both are
// repeated for each part.
TEST(SevenPlusSetEncoder, SendAndEndLinesAroundEveryPart) {
    SetOptions options;
    // 124 bytes are exactly two lines of 62, so one line a part gives two parts.
    options.split = {SplitKind::lines_per_part, 1};
    options.send_line = "sp all @ww";
    options.end_line = "/ex";
    options.line_end = "\r";
    auto set = encode_set(std::string(124, 'a'), "Twee Regels.txt", 0x28746000, options);
    ASSERT_EQ(set.parts.size(), 2u);
    EXPECT_EQ(set.parts[1].file_name, "twee_reg.p02");
    const std::string& text = set.parts[1].text;
    EXPECT_TRUE(text.starts_with("sp all @ww Twee Regels.txt 02/02\r go_7+. 002 of 002 ")) << text;
    const std::size_t footer = text.find("\r stop_7+. (TWEE_REG.P02/02) [28746000]");
    // Must stop the test here: npos plus one wraps to 0, and the substr below would then start at
    // an unrelated place.
    ASSERT_NE(footer, std::string::npos) << text;
    // The match begins at the carriage return before the footer, so adding one and a full line
    // length lands just behind the footer's last character.
    EXPECT_EQ(text.substr(footer + 1 + kLineLength), "\r/ex\r");
    // The chosen line end has to replace the line feed everywhere, also between header, long name
    // and code lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 0);
}

}  // namespace
}  // namespace karvelon::sevenplus
