/*
 * Builds the text of an error report: a description, a block of hex line numbers for each part
 * that lacks lines, the timestamp and a closing 00. These rows are collected before any output
 * because the CRC line is taken over them, without the go_text and stop_text lines around them.
 */
#include "sevenplus/error_report.h"

#include <algorithm>
#include <string_view>

#include "dosname/letter_case.h"
#include "sevenplus/text_block_crc.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

// The receiving coder reads the numbers as words; short rows keep the
// report readable in a mail reader.
constexpr std::size_t kNumbersPerRow = 18;

}  // namespace

std::string format_error_report(const ErrorReport& report) {
    std::vector<std::string> body;
    std::string described =
        "7PLUS error report: " + report.short_name + " " + hex(report.lines_per_part, 3);
    if (!report.long_name.empty() && report.long_name != dosname::to_lower(report.short_name))
        described += " /" + report.long_name + "/";
    described += " " + std::to_string(report.size);
    body.push_back(described);

    // Sorting a copy puts the lines of one part side by side, which the grouping below relies on.
    auto missing = report.missing;
    std::sort(missing.begin(), missing.end(), [](const MissingLine& a, const MissingLine& b) {
        return a.part != b.part ? a.part < b.part : a.line < b.line;
    });
    for (std::size_t i = 0; i < missing.size();) {
        unsigned part = missing[i].part;
        body.push_back(hex(part, 2));
        std::string row;
        std::size_t in_row = 0;
        for (; i < missing.size() && missing[i].part == part; ++i) {
            // A full row is flushed when another number follows, so FFF shares a row with at least
            // one number: 19 lines give a row of 18, then one number and FFF.
            if (in_row == kNumbersPerRow) {
                body.push_back(row);
                row.clear();
                in_row = 0;
            }
            if (!row.empty()) row += ' ';
            row += hex(missing[i].line, 3);
            ++in_row;
        }
        body.push_back(row + " FFF");
    }
    body.push_back("[" + report.timestamp + "]");
    body.push_back("00");

    std::vector<std::string_view> views(body.begin(), body.end());
    std::string base = report.short_name.substr(0, report.short_name.find('.'));
    std::string out = " go_text. " + base + ".ERR\n";
    for (const auto& line : body) out += line + "\n";
    out += "CRC " + hex(text_block_crc(views), 4) + "\n";
    out += " stop_text.\n";
    return out;
}

}  // namespace karvelon::sevenplus
