/*
 * Answers a parsed error report with the text of a correction file. It first checks that name,
 * size and split fit the sender's copy, and a refusal returns at once with text empty. Then it
 * encodes each line asked for anew into block, under a heading for its part. The checksum is taken
 * over block alone, so the go_text and stop_text lines around it do not count.
 */
#include "companions/encoder/correction_writer.h"

#include <vector>

#include "companions/encoder/set_encoder.h"
#include "companions/encoder/short_name.h"
#include "dosname/letter_case.h"
#include "sevenplus/data_line.h"
#include "sevenplus/header_line.h"
#include "sevenplus/text_block_crc.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

CorrectionMade make_correction(const ErrorReport& report, std::string_view original,
                               std::string_view file_name, std::uint32_t dos_time, TimeForm form,
                               std::string_view line_end) {
    CorrectionMade made;
    const std::string short_name = short_name_of(file_name);
    if (!dosname::equals_ignoring_case(short_name, report.short_name)) {
        made.problem = CorrectionRefusal::other_file;
        return made;
    }
    if (original.size() != report.size) {
        made.problem = CorrectionRefusal::other_size;
        return made;
    }
    // Rounded up, so that a short last line counts as a line.
    const std::size_t lines = (original.size() + kBytesPerLine - 1) / kBytesPerLine;
    const unsigned per_part = report.lines_per_part;
    // A header never gives more lines a part than the file has.
    if (per_part == 0 || per_part > kMaxLinesPerPart || per_part > lines ||
        (lines + per_part - 1) / per_part > kMaxParts) {
        made.problem = CorrectionRefusal::bad_split;
        return made;
    }

    std::vector<std::string> block;
    block.push_back("7PLUS correction: " + report.short_name + " " + std::to_string(report.size) +
                    " " + hex(per_part, 3) + " [" + footer_timestamp(dos_time, form) + "]");
    unsigned current_part = 0;
    for (const auto& missing : report.missing) {
        std::size_t line = std::size_t{missing.part - 1} * per_part + missing.line;
        if (missing.part == 0 || missing.line >= per_part || line >= lines) {
            ++made.unknown;
            continue;
        }
        // One heading serves a run of lines from the same part, so this relies on the sorted order
        // that read_error_report leaves.
        if (missing.part != current_part) {
            current_part = missing.part;
            block.push_back(" P" + hex(current_part, 2) + ":");
        }
        block.push_back(" L" + hex(missing.line, 3) + ":");
        block.push_back(file_data_line(original, line, per_part));
        ++made.lines;
    }
    if (made.lines == 0) {
        made.problem = CorrectionRefusal::no_lines;
        return made;
    }
    block.push_back(" P00:");

    const std::string base = part_base_of(report.short_name);
    made.file_name = base + ".cor";
    // These views point into the strings of block, which must not change from here on.
    std::vector<std::string_view> views(block.begin(), block.end());
    std::string& text = made.text;
    text.append(" go_text. ").append(dosname::to_upper(base)).append(".COR").append(line_end);
    for (const auto& l : block) text.append(l).append(line_end);
    text.append("CRC ").append(hex(text_block_crc(views), 4)).append(line_end);
    text.append(" stop_text.").append(line_end);
    return made;
}

}  // namespace karvelon::sevenplus
