/*
 * Checks the files that pass between receiver and sender when lines are missing: the error report,
 * the kept index and the correction. Reports and indexes are formatted from known values and
 * compared with fixture bytes, and indexes are parsed back as well. The correction tests follow
 * the receiver's path: read_correction_file checks the text, match_correction compares it with the
 * index, and apply_correction writes the lines into the data and strikes them off the index. That
 * last step changes both the index and the data it is given.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "companions/encoder/set_encoder.h"
#include "sevenplus/correction_apply.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/error_report.h"
#include "sevenplus/kept_index.h"
#include "sevenplus/set_decoder.h"
#include "sevenplus/text_block_crc.h"
#include "tests/harness/row_name.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// A report as the decoder would fill it in, and the fixture file that its text must equal byte for
// byte.
struct MatchesTheReportsOfTheFixturesCase {
    const char* what;
    ErrorReport report;
    const char* expected;
};

// The first row lists part 2 before part 1, while the fixture has them in rising order, so the
// writer must sort. Its long name differs from the short one only in case, and the fixture carries
// no long name, so the writer must leave such a name out.
const MatchesTheReportsOfTheFixturesCase kMatchesTheReportsOfTheFixturesCases[] = {
    {"damaged",
     {"DATA.BIN", "data.bin", 0xA2, 30000, "FE0028746000", {{2, 0xA, 12}, {1, 3, 0}}},
     "damaged/produced/data.err"},
    // The long name makes line 2 longer than 80 bytes, which the CRC
    // takes in pieces.
    {"long name",
     {"KARVELON.TXT",
      "KarvelonTestFile-With.Long_MixedCase.Name.txt",
      6,
      325,
      "FE0028746000",
      {{1, 2, 5}}},
     "lfn-corrupt/produced/karvelon.err"},
};

// Keeps gtest from printing a failing row as the raw bytes of the struct.
void PrintTo(const MatchesTheReportsOfTheFixturesCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SevenPlusErrorReport : public testing::TestWithParam<MatchesTheReportsOfTheFixturesCase> {};

TEST_P(SevenPlusErrorReport, MatchesTheReportsOfTheFixtures) {
    const MatchesTheReportsOfTheFixturesCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(format_error_report(c.report), read_fixture(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusErrorReport,
                         testing::ValuesIn(kMatchesTheReportsOfTheFixturesCases),
                         [](const testing::TestParamInfo<MatchesTheReportsOfTheFixturesCase>& row) {
                             // Test names may hold only letters, digits and underscores, and the
                             // row texts contain blanks, so they go through row_name_in.
                             return karvelon::testing_support::row_name_in(
                                 kMatchesTheReportsOfTheFixturesCases, row.index,
                                 [](const MatchesTheReportsOfTheFixturesCase& c) {
                                     return c.what;
                                 });
                         });

TEST(SevenPlusErrorReport, LongListsWrapAndEachPartEnds) {
    ErrorReport report{"README", "", 0x1FF, 100000, "28746000", {}};
    // Twenty lines are more than one row holds: 000 to 011 are 18 numbers, and 012 and 013 go on
    // the next row before the closing FFF. Part 3 then starts a list of its own.
    for (unsigned n = 0; n < 20; ++n) report.missing.push_back({1, n, 0});
    report.missing.push_back({3, 0x1FE, 0});
    std::string text = format_error_report(report);
    // Searched for as a piece rather than compared as a whole, because the CRC that follows is not
    // spelled out here.
    EXPECT_NE(text.find(" go_text. README.ERR\n7PLUS error report: README 1FF 100000\n01\n"
                        "000 001 002 003 004 005 006 007 008 009 00A 00B 00C 00D 00E 00F 010 011\n"
                        "012 013 FFF\n03\n1FE FFF\n[28746000]\n00\nCRC "),
              std::string::npos)
        << text;
}

TEST(SevenPlusTextBlockCrc, CutsLinesInto80BytePieces) {
    std::string long_line(90, 'a');
    // Each full piece is 80 bytes with a line feed as its last byte, which takes the place of the
    // 80th character. Of 90 characters, 79 and 10 therefore enter the CRC.
    std::string pieces = std::string(79, 'a') + "\n" + std::string(10, 'a') + "\n";
    EXPECT_EQ(text_block_crc({long_line}), crc7p(pieces));
    std::string exact(80, 'b');
    // At exactly 80 characters nothing is left for a second piece, but its line feed is still
    // counted, hence two in a row.
    EXPECT_EQ(text_block_crc({exact}), crc7p(std::string(79, 'b') + "\n\n"));
    EXPECT_EQ(text_block_crc({"x", "y"}), crc7p("x\ny\n"));
}

struct WritesAndReadsTheFixtureIndexesCase {
    const char* file;
    KeptIndex index;
};

const WritesAndReadsTheFixtureIndexesCase kWritesAndReadsTheFixtureIndexesCases[] = {
    {"damaged/produced/data.7ix", {"data.bin", "data.bin", 0x28746000, 0xA2, 30000, {3, 172}}},
    {"lfn-corrupt/produced/karvelon.7ix",
     {"karvelon.txt", "KarvelonTestFile-With.Long_MixedCase.Name.txt", 0x28746000, 6, 325, {2}}},
};

void PrintTo(const WritesAndReadsTheFixtureIndexesCase& c, std::ostream* out) {
    *out << c.file;
}

// One test per row, so that one runs alone.
class SevenPlusKeptIndex : public testing::TestWithParam<WritesAndReadsTheFixtureIndexesCase> {};

// Checks both directions against the same bytes, so a mistake shared by the writer and the reader
// cannot hide.
TEST_P(SevenPlusKeptIndex, WritesAndReadsTheFixtureIndexes) {
    const WritesAndReadsTheFixtureIndexesCase& c = GetParam();
    SCOPED_TRACE(c.file);
    std::string bytes = read_fixture(c.file);
    EXPECT_EQ(format_kept_index(c.index), bytes);
    auto parsed = parse_kept_index(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->short_name, c.index.short_name);
    EXPECT_EQ(parsed->long_name, c.index.long_name);
    EXPECT_EQ(parsed->missing, c.index.missing);
    EXPECT_EQ(parsed->size, c.index.size);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SevenPlusKeptIndex, testing::ValuesIn(kWritesAndReadsTheFixtureIndexesCases),
    [](const testing::TestParamInfo<WritesAndReadsTheFixtureIndexesCase>& row) {
        return karvelon::testing_support::row_name_in(
            kWritesAndReadsTheFixtureIndexesCases, row.index,
            [](const WritesAndReadsTheFixtureIndexesCase& c) { return c.file; });
    });

TEST(SevenPlusKeptIndex, RunsOfLinesAreOnePairAndBadIndexesAreRefused) {
    KeptIndex index{"x.bin", "x.bin", 1, 10, 62 * 30, {4, 5, 6, 20}};
    std::string bytes = format_kept_index(index);
    auto parsed = parse_kept_index(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->missing, index.missing);
    // magic, two names, time, split, count, two pairs, end, size
    EXPECT_EQ(bytes.size(), 12u + 6 + 6 + 4 + 2 + 4 + 16 + 4 + 4);
    EXPECT_FALSE(parse_kept_index(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(parse_kept_index("7PLUS-index\n"));
    std::string past_end = bytes;
    past_end[bytes.size() - 4] = 1;  // size 1: line 20 lies past the end
    past_end[bytes.size() - 3] = 0;
    EXPECT_FALSE(parse_kept_index(past_end));
}

TEST(SevenPlusCorrection, FixtureCorrectionCompletesTheDamagedSet) {
    SetDecoder decoder;
    for (unsigned k = 1; k <= 3; ++k)
        decoder.add_part(k, read_fixture("damaged/data.p0" + std::to_string(k)));
    auto index = parse_kept_index(read_fixture("damaged/produced/data.7ix"));
    ASSERT_TRUE(index);
    std::string data = decoder.data();

    CorrectionRead read = read_correction_file(read_fixture("correction/data.cor"));
    ASSERT_EQ(read.problem, CorrectionProblem::none);
    EXPECT_EQ(read.correction.short_name, "DATA.BIN");
    EXPECT_EQ(read.correction.timestamp, "FE0028746000");
    ASSERT_EQ(read.correction.lines.size(), 2u);
    EXPECT_EQ(read.correction.lines[1].part, 2u);
    EXPECT_EQ(read.correction.lines[1].line, 0xAu);
    // Checked before anything is applied: lines meant for another file must not reach the data.
    EXPECT_EQ(match_correction(*index, read.correction), CorrectionMismatch::none);

    CorrectionResult result = apply_correction(*index, data, read.correction);
    EXPECT_EQ(result.filled, 2u);
    EXPECT_EQ(result.unusable, 0u);
    EXPECT_TRUE(index->missing.empty());
    EXPECT_TRUE(data == read_fixture("originals/data.bin"));
}

TEST(SevenPlusCorrection, DamageIsRepairedOrRefused) {
    const std::string cor = read_fixture("correction/data.cor");
    auto changed = [&](std::string_view from, std::string_view to) {
        std::string s = cor;
        auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // The 7 is the length of the mark with its line feed, so code_at is the first character of the
    // code line.
    std::size_t code_at = cor.find(" L003:\n") + 7;
    std::string one_code_char = cor;
    // Picks whichever of A and B is not already there, so the character really changes.
    one_code_char[code_at + 5] = one_code_char[code_at + 5] == 'A' ? 'B' : 'A';
    // A single wrong character in a code line can be put right from that line's own checks, and
    // the file's CRC then agrees. The part and line marks have no such checks, so a change there
    // shows up only in the CRC of the whole file.
    struct Case {
        const char* what;
        std::string file;
        CorrectionProblem problem;
    } cases[] = {
        {"one code character, repaired", one_code_char, CorrectionProblem::none},
        {"part number changed", changed(" P02:", " P03:"), CorrectionProblem::bad_crc},
        {"line number changed", changed(" L00A:", " L00B:"), CorrectionProblem::bad_crc},
        {"no end mark", changed(" P00:", " X00:"), CorrectionProblem::bad_form},
        {"no start", changed("7PLUS correction:", "7PLUS korrektion:"),
         CorrectionProblem::no_start},
        {"crc line lost", changed("CRC 6951", ""), CorrectionProblem::bad_form},
        {"CR line ends",
         [&] {
             // Turns each line feed into a CR. The file must still be accepted, so the CRC cannot
             // depend on which line end was sent.
             std::string s = cor;
             for (char& ch : s)
                 if (ch == '\n') ch = '\r';
             return s;
         }(),
         CorrectionProblem::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_correction_file(c.file).problem, c.problem);
    }
}

TEST(SevenPlusCorrection, MismatchAndUselessLinesAreNoticed) {
    Correction correction = read_correction_file(read_fixture("correction/data.cor")).correction;
    KeptIndex index{"data.bin", "data.bin", 0x28746000, 0xA2, 30000, {3, 172}};
    EXPECT_EQ(match_correction(index, correction), CorrectionMismatch::none);
    struct Case {
        const char* what;
        // Each function changes one field, and the loop applies it to a fresh copy of the index,
        // so only the expected mismatch can be the cause.
        void (*change)(KeptIndex&);
        CorrectionMismatch expected;
    } cases[] = {
        {"name", [](KeptIndex& i) { i.short_name = "other.bin"; }, CorrectionMismatch::name},
        {"size", [](KeptIndex& i) { i.size = 29999; }, CorrectionMismatch::size},
        {"split", [](KeptIndex& i) { i.lines_per_part = 0xA3; }, CorrectionMismatch::split},
        {"time", [](KeptIndex& i) { i.dos_time = 0x28746800; }, CorrectionMismatch::time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptIndex changed = index;
        c.change(changed);
        EXPECT_EQ(match_correction(changed, correction), c.expected);
    }
    // A line filed under another number is not used; a line not asked for is left alone.
    correction.lines[0].line = 4;
    index.missing = {3, 4, 172};
    std::string data(30000, '\0');
    auto result = apply_correction(index, data, correction);
    EXPECT_EQ(result.unusable, 1u);
    EXPECT_EQ(result.filled, 1u);
    EXPECT_EQ(index.missing, (std::vector<std::uint32_t>{3, 4}));
}

// A correction may carry lines that arrived after all (sent for an older
// report): such a line fills no gap, not even the next one.
TEST(SevenPlusCorrection, ALineThatWasNotMissingFillsNoGap) {
    const std::string original = read_fixture("originals/data.bin");
    constexpr unsigned kPerPart = 0xA2;
    Correction correction = read_correction_file(read_fixture("correction/data.cor")).correction;
    ASSERT_EQ(correction.lines.size(), 2u);
    // Part 1's line 2, which arrived, in place of the missing line 3 after it.
    correction.lines[0] = {1, 2, file_data_line(original, 2, kPerPart)};
    KeptIndex index{"data.bin", "data.bin", 0x28746000, kPerPart, 30000, {3, kPerPart + 0xA}};
    std::string data = original;
    std::fill_n(data.begin() + std::ptrdiff_t{3} * 62, 62, '\0');
    std::fill_n(data.begin() + std::ptrdiff_t{kPerPart + 0xA} * 62, 62, '\0');

    auto result = apply_correction(index, data, correction);
    EXPECT_EQ(result.filled, 1u);
    EXPECT_EQ(result.unusable, 0u);
    EXPECT_EQ(index.missing, std::vector<std::uint32_t>{3});
    std::string expected = original;
    std::fill_n(expected.begin() + std::ptrdiff_t{3} * 62, 62, '\0');
    EXPECT_TRUE(data == expected);
}

}  // namespace
}  // namespace karvelon::sevenplus
