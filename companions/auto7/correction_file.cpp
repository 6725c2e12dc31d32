/*
 * Reads a correction file: it skips to the start line, takes the set's name, size and time from
 * it, then collects code lines under their part and line numbers. read_correction_file walks the
 * lines once, using read_start for the first and mark_number for the marks between code lines. The
 * text CRC comes last and covers everything from the start line to the mark of part 0. Whatever
 * was read before a problem stays in the result beside the problem code.
 */
#include "companions/auto7/correction_file.h"

#include <optional>

#include "companions/auto7/header_line.h"
#include "companions/auto7/line_check.h"
#include "companions/auto7/line_repair.h"
#include "companions/auto7/text_block_crc.h"
#include "companions/auto7/text_lines.h"
#include "companions/auto7/words.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::string_view kStart = "7PLUS correction:";

// The number in a " Pnn:" or " Lnnn:" mark.
std::optional<unsigned> mark_number(std::string_view line, char letter, std::size_t digits) {
    auto words = split_words(line);
    if (words.size() != 1) return std::nullopt;
    std::string_view w = words[0];
    // With three digits, "L01F:" is five characters long and gives 31; the letter may be in either
    // case.
    if (w.size() != digits + 2 || (w[0] != letter && w[0] != letter + ('a' - 'A')) ||
        w.back() != ':')
        return std::nullopt;
    auto value = parse_hex(w.substr(1, digits), 0xFFF);
    if (!value) return std::nullopt;
    return static_cast<unsigned>(*value);
}

bool read_start(std::string_view line, Correction& c) {
    auto words = split_words(line.substr(kStart.size()));
    if (words.size() != 4) return false;
    auto size = parse_decimal(words[1], 9'999'999);
    auto lines_per_part = parse_hex(words[2], kMaxLinesPerPart);
    std::string_view stamp = words[3];
    // The brackets leave room for 1 to 16 hex digits, as many as 64 bits hold. dos_time keeps the
    // low 32 bits, timestamp the digits as written.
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
    c.dos_time = static_cast<std::uint32_t>(*time);
    return true;
}

}  // namespace

CorrectionRead read_correction_file(std::string_view bytes) {
    CorrectionRead read;
    auto lines = split_lines(bytes);
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].starts_with(kStart)) ++i;
    if (i == lines.size()) {
        read.problem = CorrectionProblem::no_start;
        return read;
    }
    Correction& c = read.correction;
    if (!read_start(lines[i], c)) {
        read.problem = CorrectionProblem::bad_form;
        return read;
    }
    // The repaired code lines live here, so that the views below stay valid.
    std::vector<std::string> repaired;
    // Each line adds at most one entry, so the vector never reallocates under the views in block.
    repaired.reserve(lines.size());
    std::vector<std::string_view> block{lines[i]};
    unsigned part = 0;
    bool ended = false;
    for (++i; i < lines.size() && !ended; ++i) {
        std::string_view line = lines[i];
        block.push_back(line);
        if (auto p = mark_number(line, 'P', 2)) {
            part = *p;
            // Part 0 closes the list. The loop's ++i still runs before the test of ended, which
            // leaves i on the CRC line.
            ended = part == 0;
            continue;
        }
        auto n = mark_number(line, 'L', 3);
        if (!n || part == 0 || i + 1 == lines.size()) {
            read.problem = CorrectionProblem::bad_form;
            return read;
        }
        std::string code(trim_added_blanks(lines[++i]));
        // A line that cannot be repaired is kept as it came. The CRC is taken over the trimmed and
        // repaired text, so a wrong line shows up there.
        if (!data_line_valid(code)) {
            if (auto fixed = repair_line(code, LineKind::data)) code = *fixed;
        }
        repaired.push_back(code);
        block.push_back(repaired.back());
        c.lines.push_back({part, *n, code});
    }
    if (!ended || i == lines.size()) {
        read.problem = CorrectionProblem::bad_form;
        return read;
    }
    auto words = split_words(lines[i]);
    auto crc = words.size() == 2 && words[0] == "CRC" && words[1].size() == 4
                   ? parse_hex(words[1], 0xFFFF)
                   : std::nullopt;
    if (!crc) {
        read.problem = CorrectionProblem::bad_form;
    } else if (*crc != text_block_crc(block)) {
        read.problem = CorrectionProblem::bad_crc;
    }
    return read;
}

}  // namespace karvelon::sevenplus
