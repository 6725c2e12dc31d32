/*
 * Runs 7plus parts, whole and damaged, through a SetDecoder and compares the outcome with stored
 * originals. decode() hands the file contents over in order and returns the result of each part
 * together with the decoder, so a test can check one part's counts and problem as well as the
 * data, long name, footer and missing lines gathered over the set. Several damaged inputs are made
 * on the spot: a good fixture is split into text lines, some are changed, dropped or repeated by
 * index, and the lines are joined again with newlines.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "sevenplus/line_check.h"
#include "sevenplus/set_decoder.h"
#include "sevenplus/text_lines.h"
#include "tests/harness/row_name.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// The last entry of parts is the refused one if there was any, since decode() adds nothing after
// it.
struct Decoded {
    std::vector<PartResult> parts;
    SetDecoder decoder;
};

// Feeds the files in order and stops at the first part with a problem.
Decoded decode(const std::vector<std::string>& contents) {
    Decoded d;
    for (std::size_t k = 0; k < contents.size(); ++k) {
        // The number passed is the place in the list, not the one in the header: {data1, data3}
        // offers part 3 as number 2.
        d.parts.push_back(d.decoder.add_part(static_cast<unsigned>(k + 1), contents[k]));
        // Tested after the result is stored, so the refused part is in the list too. A list
        // shorter than the input means that a part before the last was refused.
        if (d.parts.back().problem != PartProblem::none) break;
    }
    return d;
}

// A set of one part is a single .7pl file; a larger set is numbered from .p01 up.
std::vector<std::string> fixture_parts(const std::string& dir, const std::string& base,
                                       unsigned parts) {
    std::vector<std::string> out;
    if (parts == 1) return {read_fixture(dir + "/" + base + ".7pl")};
    const std::string stem = dir + "/" + base;
    for (unsigned k = 1; k <= parts; ++k) {
        char ext[8];
        // At least two hex digits, lower case: part 10 is .p0a and part 20, the last of "many", is
        // .p14.
        std::snprintf(ext, sizeof ext, ".p%02x", k);
        out.push_back(read_fixture(stem + ext));
    }
    return out;
}

// The files are found by dir and base, the expected contents by original. The repaired count is
// the sum over all parts of the set.
struct EveryGoodFixtureDecodesToItsOriginalCase {
    const char* dir;
    const char* base;
    unsigned parts;
    const char* original;
    const char* long_name;
    unsigned repaired;
};

const EveryGoodFixtureDecodesToItsOriginalCase kEveryGoodFixtureDecodesToItsOriginalCases[] = {
    {"hello", "hello", 1, "hello.txt", "hello.txt", 0},
    {"hello-ts32", "hello", 1, "hello.txt", "hello.txt", 0},
    {"hello-cr", "hello", 1, "hello.txt", "hello.txt", 0},
    {"hello-crlf", "hello", 1, "hello.txt", "hello.txt", 0},
    {"hello-bbs", "hello", 1, "hello.txt", "hello.txt", 0},
    {"data", "data", 3, "data.bin", "data.bin", 0},
    {"exact", "exact", 2, "exact.bin", "exact.bin", 0},
    {"many", "exact", 20, "exact.bin", "exact.bin", 0},
    {"archive-7pl", "archive", 1, "archive.zip", "archive.zip", 0},
    {"archive-parts", "archive", 3, "archive.zip", "archive.zip", 0},
    {"lfn", "karvelon", 1, "KarvelonTestFile-With.Long_MixedCase.Name.txt",
     "KarvelonTestFile-With.Long_MixedCase.Name.txt", 0},
    {"one", "one", 1, "one.bin", "one.bin", 0},
    {"corrupt-1char", "data", 3, "data.bin", "data.bin", 1},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row is shown as raw bytes.
void PrintTo(const EveryGoodFixtureDecodesToItsOriginalCase& c, std::ostream* out) {
    *out << c.dir;
}

// One test per row, so that one runs alone.
class SevenPlusSetDecoder
    : public testing::TestWithParam<EveryGoodFixtureDecodesToItsOriginalCase> {};

TEST_P(SevenPlusSetDecoder, EveryGoodFixtureDecodesToItsOriginal) {
    const EveryGoodFixtureDecodesToItsOriginalCase& c = GetParam();
    SCOPED_TRACE(c.dir);
    auto d = decode(fixture_parts(c.dir, c.base, c.parts));
    // decode() stops at a refused part, so a shorter list ends the test here, before the checks on
    // the joined data.
    ASSERT_EQ(d.parts.size(), c.parts);
    unsigned repaired = 0;
    for (const auto& p : d.parts) {
        EXPECT_EQ(p.problem, PartProblem::none);
        EXPECT_EQ(p.good, p.lines);
        EXPECT_EQ(p.footer, LineState::good);
        repaired += p.repaired;
    }
    EXPECT_EQ(repaired, c.repaired);
    EXPECT_TRUE(d.decoder.complete());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole files, some of them
    // binary.
    EXPECT_TRUE(d.decoder.data() == read_fixture(std::string("originals/") + c.original));
    EXPECT_EQ(d.decoder.long_name(), c.long_name);
    // An ASSERT, because the next line dereferences the footer.
    ASSERT_TRUE(d.decoder.footer());
    // One value for the whole table: a fixture added to it needs this same time in its footer.
    EXPECT_EQ(d.decoder.footer()->dos_time, 0x28746000u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SevenPlusSetDecoder, testing::ValuesIn(kEveryGoodFixtureDecodesToItsOriginalCases),
    [](const testing::TestParamInfo<EveryGoodFixtureDecodesToItsOriginalCase>& row) {
        return karvelon::testing_support::row_name_in(
            kEveryGoodFixtureDecodesToItsOriginalCases, row.index,
            [](const EveryGoodFixtureDecodesToItsOriginalCase& c) { return c.dir; });
    });

TEST(SevenPlusSetDecoder, DamagedSetListsTheLinesToAskFor) {
    auto d = decode(fixture_parts("damaged", "data", 3));
    ASSERT_EQ(d.parts.size(), 3u);
    EXPECT_FALSE(d.decoder.complete());
    // The deleted line left no text behind; the damaged one is text line 12.
    std::vector<MissingLine> expected = {{1, 3, 0}, {2, 0x0A, 12}};
    // Each entry gives the part, the line number within the part counted from 0, and the text line
    // where the damaged line stands, or 0 if there is none.
    EXPECT_EQ(d.decoder.missing(), expected);
    // Part 1 has 162 data lines and one was deleted, which leaves 161.
    EXPECT_EQ(d.parts[0].good, 161u);
    EXPECT_EQ(d.parts[2].missing.size(), 0u);
    // What arrived is in place; the missing lines are zeros.
    const std::string original = read_fixture("originals/data.bin");
    const std::string& data = d.decoder.data();
    // Lost lines must not shorten the data, or everything after them would shift. The offsets
    // below also rely on the full size.
    ASSERT_EQ(data.size(), original.size());
    // Part 2's line 0x0A is line 162 + 10 of the file.
    constexpr std::size_t kLine = 62;
    EXPECT_TRUE(data.substr(0, 3 * kLine) == original.substr(0, 3 * kLine));
    EXPECT_TRUE(data.substr(3 * kLine, kLine) == std::string(kLine, '\0'));
    EXPECT_TRUE(data.substr(4 * kLine, 168 * kLine) == original.substr(4 * kLine, 168 * kLine));
    EXPECT_TRUE(data.substr(172 * kLine, kLine) == std::string(kLine, '\0'));
    EXPECT_TRUE(data.substr(173 * kLine) == original.substr(173 * kLine));
}

// Index counts text lines from 0; one past the end changes nothing. Every line written ends in a
// single newline, whatever ended it in the file.
std::string replace_line(const std::string& file, std::size_t index, const std::string& line) {
    auto lines = split_lines(file);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i == index ? line : std::string(lines[i])) + "\n";
    return out;
}

TEST(SevenPlusSetDecoder, PartProblemsStopTheSet) {
    const std::string data1 = read_fixture("data/data.p01");
    const std::string data2 = read_fixture("data/data.p02");
    const std::string data3 = read_fixture("data/data.p03");
    const std::string archive2 = read_fixture("archive-parts/archive.p02");
    std::string stripped = read_fixture("hello/hello.7pl");
    // Clears the top bit of every byte, as a 7-bit channel would.
    for (char& c : stripped) c = static_cast<char>(c & 0x7F);
    std::string header(split_lines(read_fixture("hello/hello.7pl")).at(0));
    std::string bad_header = header;
    // Two wrong bytes are more than the header can be repaired from. A single one, in this same
    // column, is repaired in DamageOutsideTheDataKeepsTheFileWhole.
    bad_header[20] = 'X';
    bad_header[21] = 'Y';

    // Only the last part of each row is refused. found_part is the number read from its header, or
    // 0 where the row expects no usable header.
    struct Case {
        const char* what;
        std::vector<std::string> parts;
        PartProblem problem;
        unsigned found_part;
    } cases[] = {
        {"part 3 under the name of part 2", {data1, data3}, PartProblem::wrong_part, 3},
        {"part 2 first", {data2}, PartProblem::wrong_part, 2},
        {"part of another set", {data1, archive2}, PartProblem::other_set, 2},
        {"plain text", {"no header here\nat all\n"}, PartProblem::no_header, 0},
        {"8th bit stripped", {stripped}, PartProblem::lost_8th_bit, 0},
        {"header past repair",
         {replace_line(read_fixture("hello/hello.7pl"), 0, bad_header)},
         PartProblem::bad_header,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = decode(c.parts);
        // Equal sizes show that the parts before the last were accepted, since decode() would have
        // stopped at them.
        ASSERT_EQ(d.parts.size(), c.parts.size());
        EXPECT_EQ(d.parts.back().problem, c.problem);
        EXPECT_EQ(d.parts.back().found_part, c.found_part);
    }
}

TEST(SevenPlusSetDecoder, DamageOutsideTheDataKeepsTheFileWhole) {
    const std::string hello = read_fixture("hello/hello.7pl");
    const std::string original = read_fixture("originals/hello.txt");
    auto lines = split_lines(hello);
    // Changes two characters, each to a letter it was not before, so that the damage is real
    // whatever the line holds. The columns a and b must differ, or the second change could undo
    // the first.
    auto damage = [](std::string_view line, std::size_t a, std::size_t b) {
        std::string s(line);
        s[a] = s[a] == 'A' ? 'B' : 'A';
        s[b] = s[b] == 'A' ? 'B' : 'A';
        return s;
    };
    const std::size_t footer = lines.size() - 1;
    std::string one_header_byte(lines[0]);
    one_header_byte[20] = 'Q';

    // The expected states tell damaged from absent: a footer with two wrong characters is damaged,
    // while one replaced by "/ex" is absent.
    struct Case {
        const char* what;
        std::string file;
        LineState long_name;
        LineState footer;
        unsigned repaired;
    } cases[] = {
        {"long name past repair", replace_line(hello, 1, damage(lines[1], 3, 5)),
         LineState::damaged, LineState::good, 0},
        {"footer past repair", replace_line(hello, footer, damage(lines[footer], 20, 30)),
         LineState::good, LineState::damaged, 0},
        {"footer prefix damaged, repaired",
         replace_line(hello, footer, "X" + std::string(lines[footer].substr(1))), LineState::good,
         LineState::good, 1},
        {"footer lost", replace_line(hello, footer, "/ex"), LineState::good, LineState::absent, 0},
        {"one header byte", replace_line(hello, 0, one_header_byte), LineState::good,
         LineState::good, 1},
        {"mailbox lines and blanks", "sp pa0abc @pi8xyz\n\n" + hello + "\n/ex\n", LineState::good,
         LineState::good, 0},
        {"every data line twice",
         [&] {
             std::string s;
             for (std::size_t i = 0; i < lines.size(); ++i) {
                 s += std::string(lines[i]) + "\n";
                 if (i >= 2 && i < footer) s += std::string(lines[i]) + "\n";
             }
             return s;
         }(),
         LineState::good, LineState::good, 0},
        // Frames repeated on a radio link: line 1 again after line 3.
        {"a data line again after a later one",
         [&] {
             std::string s;
             for (std::size_t i = 0; i < lines.size(); ++i) {
                 s += std::string(lines[i]) + "\n";
                 if (i == 2 + 3) s += std::string(lines[2 + 1]) + "\n";
             }
             return s;
         }(),
         LineState::good, LineState::good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = decode({c.file});
        ASSERT_EQ(d.parts.size(), 1u);
        EXPECT_EQ(d.parts[0].problem, PartProblem::none);
        EXPECT_EQ(d.parts[0].long_name, c.long_name);
        EXPECT_EQ(d.parts[0].footer, c.footer);
        EXPECT_EQ(d.parts[0].repaired, c.repaired);
        // Holds for the rows with a damaged or absent footer too: the file is complete once its
        // data lines are.
        EXPECT_TRUE(d.decoder.complete());
        EXPECT_TRUE(d.decoder.data() == original);
        // A long name past repair is left empty instead of being given out with wrong characters.
        EXPECT_EQ(d.decoder.long_name().empty(), c.long_name == LineState::damaged);
    }
}

TEST(SevenPlusSetDecoder, LostLongNameLineDoesNotCostTheFirstDataLine) {
    const std::string hello = read_fixture("hello/hello.7pl");
    auto lines = split_lines(hello);
    std::string without;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != 1) without += std::string(lines[i]) + "\n";
    auto d = decode({without});
    EXPECT_EQ(d.parts[0].long_name, LineState::damaged);
    EXPECT_TRUE(d.decoder.complete());
    EXPECT_TRUE(d.decoder.data() == read_fixture("originals/hello.txt"));
}

TEST(SevenPlusSetDecoder, TruncatedPartMissesItsLastLines) {
    const std::string hello = read_fixture("hello/hello.7pl");
    auto lines = split_lines(hello);
    std::string cut;
    for (std::size_t i = 0; i < 2 + 9; ++i) cut += std::string(lines[i]) + "\n";
    auto d = decode({cut});
    // The file has 12 data lines. The decoder must know of 9 to 11 from the lines that are left,
    // as neither they nor the footer arrived.
    std::vector<MissingLine> expected = {{1, 9, 0}, {1, 10, 0}, {1, 11, 0}};
    EXPECT_EQ(d.decoder.missing(), expected);
    EXPECT_EQ(d.parts[0].footer, LineState::absent);
}

}  // namespace
}  // namespace karvelon::sevenplus
