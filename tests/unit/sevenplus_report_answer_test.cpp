// The sender's side of a correction: the receiver's error report read back,
// and the correction file made from it and the original.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "companions/encoder/correction_writer.h"
#include "companions/encoder/error_report_reader.h"
#include "companions/encoder/set_encoder.h"
#include "sevenplus/correction_apply.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/error_report.h"
#include "sevenplus/text_lines.h"
#include "tests/harness/row_name.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// Leaves out the third field of a missing line, its place in the text: the report carries only
// part and line numbers, so that field cannot survive a round trip.
std::vector<std::pair<unsigned, unsigned>> numbers(const ErrorReport& report) {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const auto& m : report.missing) out.emplace_back(m.part, m.line);
    return out;
}

// What the reader must find in one fixture report. The missing lines are pairs of part and line
// within that part, in the order in which the report lists them.
struct ReadsTheReportsOfTheFixturesCase {
    const char* file;
    const char* short_name;
    const char* long_name;
    unsigned lines_per_part;
    std::uint32_t size;
    std::vector<std::pair<unsigned, unsigned>> missing;
};

const ReadsTheReportsOfTheFixturesCase kReadsTheReportsOfTheFixturesCases[] = {
    {"damaged/produced/data.err", "DATA.BIN", "", 0xA2, 30000, {{1, 3}, {2, 0xA}}},
    {"lfn-corrupt/produced/karvelon.err",
     "KARVELON.TXT",
     "KarvelonTestFile-With.Long_MixedCase.Name.txt",
     6,
     325,
     {{1, 2}}},
};

// Without this, gtest would print a failing row as the raw bytes of the struct.
void PrintTo(const ReadsTheReportsOfTheFixturesCase& c, std::ostream* out) {
    *out << c.file;
}

// One test per row, so that one runs alone.
class SevenPlusErrorReportReader : public testing::TestWithParam<ReadsTheReportsOfTheFixturesCase> {
};

TEST_P(SevenPlusErrorReportReader, ReadsTheReportsOfTheFixtures) {
    const ReadsTheReportsOfTheFixturesCase& c = GetParam();
    SCOPED_TRACE(c.file);
    // As it arrives by mail: a header before, a signature after, CR LF.
    std::string mail = "From: PI8XYZ\r\n\r\n" + read_fixture(c.file) + "73\r\n";
    // The same values must come out of the bare report and out of the mail, so the reader has to
    // look for the start of the report and ignore what follows its end.
    for (const std::string& bytes : {read_fixture(c.file), mail}) {
        ReportRead read = read_error_report(bytes);
        ASSERT_EQ(read.problem, ReportProblem::none);
        EXPECT_EQ(read.report.short_name, c.short_name);
        EXPECT_EQ(read.report.long_name, c.long_name);
        EXPECT_EQ(read.report.lines_per_part, c.lines_per_part);
        EXPECT_EQ(read.report.size, c.size);
        EXPECT_EQ(read.report.timestamp, "FE0028746000");
        EXPECT_EQ(numbers(read.report), c.missing);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusErrorReportReader,
                         testing::ValuesIn(kReadsTheReportsOfTheFixturesCases),
                         [](const testing::TestParamInfo<ReadsTheReportsOfTheFixturesCase>& row) {
                             // The file name of a row contains slashes and dots, which gtest does
                             // not accept in a test name, so it goes through row_name_in.
                             return karvelon::testing_support::row_name_in(
                                 kReadsTheReportsOfTheFixturesCases, row.index,
                                 [](const ReadsTheReportsOfTheFixturesCase& c) { return c.file; });
                         });

// Whatever auto7 writes, the reader gives back: long lists over several rows,
// many parts, with and without a long name.
TEST(SevenPlusErrorReportReader, ReadsBackWhatTheDecoderWrites) {
    std::mt19937 rng(1223);  // NOLINT(cert-msc51-cpp): fixed, so that a failure repeats
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Values in braces are evaluated from left to right, so the draws from rng fall in the
        // same order with each compiler and a failing round can be repeated.
        ErrorReport report{"DATA.BIN",
                           round % 2 ? "Een lange naam met spaties.bin" : "",
                           static_cast<unsigned>(1 + rng() % 512),
                           static_cast<std::uint32_t>(1 + rng() % 8'000'000),
                           "28746000",
                           {}};
        // The count may be 0, so a report with an empty list must be read back too. Parts and
        // lines are drawn without regard to the size or the split, so the reader may not refuse a
        // line for lying past the end of the file; make_correction deals with those.
        unsigned count = rng() % 60;
        for (unsigned i = 0; i < count; ++i)
            report.missing.push_back(
                {static_cast<unsigned>(1 + rng() % 255), static_cast<unsigned>(rng() % 512), 0});
        // The report groups its lines by part, so the list is put in that order before the two are
        // compared. The third field is 0 in each entry, so unique drops repeats of the same part
        // and line.
        std::sort(report.missing.begin(), report.missing.end(),
                  [](const MissingLine& a, const MissingLine& b) {
                      return a.part != b.part ? a.part < b.part : a.line < b.line;
                  });
        report.missing.erase(std::unique(report.missing.begin(), report.missing.end()),
                             report.missing.end());
        ReportRead read = read_error_report(format_error_report(report));
        ASSERT_EQ(read.problem, ReportProblem::none);
        EXPECT_EQ(numbers(read.report), numbers(report));
        EXPECT_EQ(read.report.long_name, report.long_name);
        EXPECT_EQ(read.report.lines_per_part, report.lines_per_part);
        EXPECT_EQ(read.report.size, report.size);
    }
}

TEST(SevenPlusErrorReportReader, DamagedOrCutReportsAreRefused) {
    const std::string good = read_fixture("damaged/produced/data.err");
    // Replaces the first match only. If the text is not in the fixture, find gives npos and
    // replace throws, so a case cannot pass on an undamaged report by mistake.
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        ReportProblem problem;
    } cases[] = {
        {"no report at all", "From: PI8XYZ\nHallo\n", ReportProblem::no_start},
        {"a line number changed", changed("003 FFF", "004 FFF"), ReportProblem::bad_crc},
        {"the size changed", changed("30000", "30001"), ReportProblem::bad_crc},
        {"cut before the CRC", good.substr(0, good.find("CRC")), ReportProblem::bad_form},
        {"cut in the list", good.substr(0, good.find("02\n")), ReportProblem::bad_form},
        {"a part without its end", changed("003 FFF", "003"), ReportProblem::bad_form},
        {"a line number too large", changed("003 FFF", "200 FFF"), ReportProblem::bad_form},
        {"part 0", changed("01\n", "00\n"), ReportProblem::bad_form},
        {"no size", changed(" 30000", ""), ReportProblem::bad_form},
        {"a long name without its end", changed("0A2 ", "0A2 /data.bin "), ReportProblem::bad_form},
        {"a CRC that is no number", changed("CRC 3E82", "CRC 3EXX"), ReportProblem::bad_form},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_error_report(c.bytes).problem, c.problem);
    }
}

ErrorReport fixture_report() {
    return read_error_report(read_fixture("damaged/produced/data.err")).report;
}

TEST(SevenPlusCorrectionWriter, TheFixturesCorrectionFile) {
    // The report says DATA.BIN and the file is called data.bin; the two must match without regard
    // to case. The text is compared byte for byte, so marks, time form and CRC all count.
    auto made = make_correction(fixture_report(), read_fixture("originals/data.bin"), "data.bin",
                                0x28746000, TimeForm::with_high_word);
    ASSERT_EQ(made.problem, CorrectionRefusal::none);
    EXPECT_EQ(made.file_name, "data.cor");
    EXPECT_EQ(made.lines, 2u);
    EXPECT_EQ(made.text, read_fixture("correction/data.cor"));
}

// Each part's mark stands once, before the first of its lines.
TEST(SevenPlusCorrectionWriter, TwoLinesOfOnePartUnderOneMark) {
    const std::string original = read_fixture("originals/data.bin");
    ErrorReport report = fixture_report();
    report.missing = {{1, 3, 0}, {1, 5, 0}, {2, 0xA, 0}};
    auto made = make_correction(report, original, "data.bin", 0x28746000, TimeForm::with_high_word);
    ASSERT_EQ(made.problem, CorrectionRefusal::none);
    EXPECT_EQ(made.lines, 3u);
    auto code = [&](std::size_t line) { return file_data_line(original, line, 0xA2); };
    const std::vector<std::string> expected = {
        " go_text. DATA.COR",
        "7PLUS correction: DATA.BIN 30000 0A2 [FE0028746000]",
        " P01:",
        " L003:",
        code(3),
        " L005:",
        code(5),
        " P02:",
        " L00A:",
        code(0xA2 + 0xA),
        " P00:",
    };
    auto lines = split_lines(made.text);
    // The two extra lines are the CRC line and the stop mark, which are checked after the loop.
    // The size is asserted first, because the loop indexes lines without a check.
    ASSERT_EQ(lines.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared inside EXPECT_TRUE, so that a failure does not print code lines with bytes
        // above ASCII.
        EXPECT_TRUE(lines[i] == expected[i]);
    }
    EXPECT_TRUE(lines[expected.size()].starts_with("CRC "));
    EXPECT_EQ(lines.back(), " stop_text.");
    EXPECT_EQ(read_correction_file(made.text).problem, CorrectionProblem::none);
}

// The receiver's decoder takes the correction in either time form, and puts
// the lines it asked for back in place.
TEST(SevenPlusCorrectionWriter, AppliedByTheDecoderInBothTimeForms) {
    const std::string original = read_fixture("originals/data.bin");
    for (TimeForm form : {TimeForm::plain, TimeForm::with_high_word}) {
        SCOPED_TRACE(form == TimeForm::plain ? "plain" : "with high word");
        auto made = make_correction(fixture_report(), original, "data.bin", 0x28746000, form);
        CorrectionRead read = read_correction_file(made.text);
        ASSERT_EQ(read.problem, sevenplus::CorrectionProblem::none);
        KeptIndex index{"data.bin", "data.bin", 0x28746000, 0xA2, 30000, {3, 0xA2 + 0xA}};
        ASSERT_EQ(match_correction(index, read.correction), CorrectionMismatch::none);
        std::string data = original;
        // Blanks out the 62 bytes of each missing line, at offsets 3 * 62 = 186 and 172 * 62 =
        // 10664. The correction must restore both and take their numbers off the index.
        std::fill_n(data.begin() + std::ptrdiff_t{3} * 62, 62, '\0');
        std::fill_n(data.begin() + std::ptrdiff_t{0xA2 + 0xA} * 62, 62, '\0');
        auto result = apply_correction(index, data, read.correction);
        EXPECT_EQ(result.filled, 2u);
        EXPECT_TRUE(index.missing.empty());
        EXPECT_TRUE(data == original);
    }
}

TEST(SevenPlusCorrectionWriter, RefusedForAnotherFile) {
    const std::string original = read_fixture("originals/data.bin");
    ErrorReport beyond = fixture_report();
    beyond.missing = {{4, 0, 0}, {3, 0xA0, 0}};
    ErrorReport split = fixture_report();
    // Part numbers have two hex digits, so a set cannot have more than 255 parts.
    split.lines_per_part = 1;  // 484 parts
    struct Case {
        const char* what;
        ErrorReport report;
        std::string bytes;
        const char* name;
        CorrectionRefusal problem;
    } cases[] = {
        {"another name", fixture_report(), original, "daten.bin", CorrectionRefusal::other_file},
        {"another size", fixture_report(), original.substr(1), "data.bin",
         CorrectionRefusal::other_size},
        {"a split that cannot be", split, original, "data.bin", CorrectionRefusal::bad_split},
        {"only lines past the file", beyond, original, "data.bin", CorrectionRefusal::no_lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(make_correction(c.report, c.bytes, c.name, 0x28746000, TimeForm::plain).problem,
                  c.problem);
    }
    // Lines past the file beside good ones are counted, not written.
    ErrorReport mixed = fixture_report();
    // The fixture's two lines are still written, and this one only raises the unknown count. The
    // sender thus gets a usable correction from a report that is partly wrong.
    mixed.missing.push_back({3, 0xA0, 0});
    auto made = make_correction(mixed, original, "DATA.BIN", 0x28746000, TimeForm::plain);
    EXPECT_EQ(made.problem, CorrectionRefusal::none);
    EXPECT_EQ(made.lines, 2u);
    EXPECT_EQ(made.unknown, 1u);
}

}  // namespace
}  // namespace karvelon::sevenplus
