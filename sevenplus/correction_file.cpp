/*
 * Parses a correction file in one pass with a small state machine. Lines before the start line are
 * skipped; then marks and code lines alternate until part 0 closes the list and the CRC line is
 * compared with the running CRC. The stage, the CRC and the current part are shared by all steps,
 * and the first problem ends the reading.
 */
#include "sevenplus/correction_file.h"

#include <optional>

#include "sevenplus/header_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_repair.h"
#include "sevenplus/text_block_crc.h"
#include "sevenplus/text_lines.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::string_view kStart = "7PLUS correction:";

// The number in a " Pnn:" or " Lnnn:" mark.
std::optional<unsigned> mark_number(std::string_view line, char letter, std::size_t digits) {
    auto words = split_words(line);
    if (words.size() != 1) return std::nullopt;
    std::string_view w = words[0];
    // Two characters more than the digits: the letter, in either case, and the colon. " L01a:"
    // with three digits gives 0x01a = 26.
    if (w.size() != digits + 2 || (w[0] != letter && w[0] != letter + ('a' - 'A')) ||
        w.back() != ':')
        return std::nullopt;
    auto value = parse_hex(w.substr(1, digits), 0xFFF);
    if (!value) return std::nullopt;
    return static_cast<unsigned>(*value);
}

// Expects four words after the prefix: name, decimal size, hex lines per part and a bracketed hex
// time. The caller has checked the prefix, and c is written only once all four are good.
bool read_start(std::string_view line, Correction& c) {
    auto words = split_words(line.substr(kStart.size()));
    if (words.size() != 4) return false;
    auto size = parse_decimal(words[1], 9'999'999);
    auto lines_per_part = parse_hex(words[2], kMaxLinesPerPart);
    std::string_view stamp = words[3];
    // 3 to 18 characters leave 1 to 16 hex digits inside the brackets, which fit 64 bits.
    if (!size || !lines_per_part || stamp.size() < 3 || stamp.size() > 18 || stamp.front() != '[' ||
        stamp.back() != ']')
        return false;
    stamp = stamp.substr(1, stamp.size() - 2);
    auto time = parse_hex(stamp, UINT64_MAX);
    if (!time) return false;
    c.short_name = std::string(words[0]);
    c.size = static_cast<std::uint32_t>(*size);
    c.lines_per_part = static_cast<unsigned>(*lines_per_part);
    c.timestamp = std::string(stamp);
    // Keeps the low 32 bits; the whole stamp stays as text in timestamp.
    c.dos_time = static_cast<std::uint32_t>(*time);
    return true;
}

}  // namespace

CorrectionRead read_correction_file(std::string_view bytes) {
    // Read a line at a time, with the CRC taken as the lines go, so that the
    // memory used stays within the lines kept, whatever the file holds.
    enum class Stage { start, mark, code, crc, done };
    CorrectionRead read;
    Correction& c = read.correction;
    Stage stage = Stage::start;
    std::uint16_t crc = 0;
    unsigned part = 0;
    unsigned line_number = 0;
    // Moving to done makes the lines that follow ignored, so no later one can replace the problem.
    auto fail = [&](CorrectionProblem problem) {
        read.problem = problem;
        stage = Stage::done;
    };
    LineSplitter splitter([&](std::string_view line, bool cut) {
        switch (stage) {
            case Stage::start:
                if (!line.starts_with(kStart)) return;
                if (cut || !read_start(line, c)) return fail(CorrectionProblem::bad_form);
                crc = text_block_crc_step(crc, line);
                stage = Stage::mark;
                return;
            case Stage::mark: {
                if (cut) return fail(CorrectionProblem::bad_form);
                // Taken before the mark is read, so that the closing " P00:" counts in the CRC
                // too.
                crc = text_block_crc_step(crc, line);
                if (auto p = mark_number(line, 'P', 2)) {
                    part = *p;
                    if (part == 0) stage = Stage::crc;
                    return;
                }
                auto n = mark_number(line, 'L', 3);
                // A line mark needs a part before it; that part then holds for further line marks
                // until the next " Pnn:". The count limit bounds the memory a long list can take.
                if (!n || part == 0 || c.lines.size() >= std::size_t{kMaxParts} * kMaxLinesPerPart)
                    return fail(CorrectionProblem::bad_form);
                line_number = *n;
                stage = Stage::code;
                return;
            }
            case Stage::code: {
                if (cut) return fail(CorrectionProblem::bad_form);
                std::string code(trim_added_blanks(line));
                // Repair has to come before the CRC step. A line past repair is still kept and
                // counted in the CRC as it came; apply_correction later reports it as unusable.
                if (!data_line_valid(code)) {
                    if (auto fixed = repair_line(code, LineKind::data)) code = *fixed;
                }
                crc = text_block_crc_step(crc, code);
                c.lines.push_back({part, line_number, std::move(code)});
                stage = Stage::mark;
                return;
            }
            case Stage::crc: {
                auto words = split_words(line);
                auto stored = words.size() == 2 && words[0] == "CRC" && words[1].size() == 4
                                  ? parse_hex(words[1], 0xFFFF)
                                  : std::nullopt;
                if (!stored) return fail(CorrectionProblem::bad_form);
                if (*stored != crc) return fail(CorrectionProblem::bad_crc);
                stage = Stage::done;
                return;
            }
            case Stage::done:
                return;
        }
    });
    splitter.feed(bytes);
    splitter.finish();
    // Judged only after finish, once the splitter has no more lines to give. Input that stops
    // before its CRC line is bad form, even if every code line was good.
    if (stage == Stage::start)
        read.problem = CorrectionProblem::no_start;
    else if (stage != Stage::done)
        read.problem = CorrectionProblem::bad_form;
    return read;
}

}  // namespace karvelon::sevenplus
