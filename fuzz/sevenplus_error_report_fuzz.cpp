// libFuzzer target for what karvelon-7plus reads from a receiver or a
// mailbox: error reports, answered with correction files, and saved
// sessions split into parts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "companions/encoder/capture_splitter.h"
#include "companions/encoder/correction_writer.h"
#include "companions/encoder/error_report_reader.h"
#include "fuzz/fuzz_check.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/error_report.h"

namespace {

using namespace karvelon::sevenplus;
using karvelon::fuzz::check;

bool before(const MissingLine& a, const MissingLine& b) {
    return a.part != b.part ? a.part < b.part : a.line < b.line;
}

// Expects a report that was read without a problem; the ranges checked first are what the steps
// after them build on.
void answer(const ErrorReport& report) {
    for (const auto& m : report.missing)
        check(m.part >= 1 && m.part <= 255 && m.line < 512, "missing line in range");
    // Looks for a neighbour pair that does not strictly rise, so a duplicate fails just as a wrong
    // order does. Neighbours are enough because the order is transitive.
    check(std::adjacent_find(report.missing.begin(), report.missing.end(),
                             [](const auto& a, const auto& b) { return !before(a, b); }) ==
              report.missing.end(),
          "missing lines sorted, each once");
    check(report.lines_per_part >= 1 && report.lines_per_part <= 512 && report.size > 0,
          "description in range");

    // What the decoder would write for the same lines reads back the same.
    ErrorReport again = report;
    // Changes the copy alone; make_correction below still gets the report as it was read. The
    // comparison covers the missing lines, so the filled-in timestamp does not disturb it.
    if (again.timestamp.empty()) again.timestamp = "0";
    ReportRead reread = read_error_report(format_error_report(again));
    check(reread.problem == ReportProblem::none, "a written report reads back");
    check(reread.report.missing == report.missing, "the same lines read back");

    // A correction for a file of that size, when it is small enough to make.
    if (report.size > 64 * 1024) return;
    // The size comes from the input, so the limit above bounds this allocation to 65536 bytes. The
    // content is filler of the right length.
    const std::string original(report.size, 'x');
    CorrectionMade made =
        make_correction(report, original, report.short_name, 0x28746000, TimeForm::plain);
    // A refusal is a valid outcome; only a correction that was made has to read back.
    if (made.problem != CorrectionRefusal::none) return;
    CorrectionRead read = read_correction_file(made.text);
    check(read.problem == CorrectionProblem::none, "a written correction reads back");
    check(read.correction.lines.size() == made.lines, "every line of the correction reads back");
    check(made.file_name.find('/') == std::string::npos, "correction file name has no directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ReportRead read = read_error_report(input);
    if (read.problem == ReportProblem::none) answer(read.report);

    // Splits the same bytes whether or not they read as a report, so each reader meets any input.
    Capture capture = split_capture(input);
    for (const auto& part : capture.parts) {
        check(part.file_name.find('/') == std::string::npos && part.file_name.front() != '.',
              "part file name is a plain name");
        check(part.part >= 1 && part.part <= part.parts, "part number in range");
        // A part's text may outgrow the input, by at most 80 bytes for each part found: three
        // parts allow 240 in total.
        check(part.text.size() <= input.size() + capture.parts.size() * 80, "part within capture");
    }
    for (const auto& t : capture.texts)
        check(t.file_name.find('/') == std::string::npos && t.file_name.front() != '.' &&
                  (t.file_name.ends_with(".err") || t.file_name.ends_with(".cor")),
              "report or correction under a plain name");
    return 0;
}
