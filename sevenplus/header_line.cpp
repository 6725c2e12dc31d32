/*
 * Parses header lines and works out how a file's lines are split over its parts. The parser first
 * checks the form, then recomputes the part count and the code characters from size and lines per
 * part, so the fields of a Header it returns agree with each other. It does not test the CRCs.
 */
#include "sevenplus/header_line.h"

#include <algorithm>

#include "sevenplus/line_check.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

unsigned Header::lines_in_part(unsigned k) const {
    // k counts from 1. With 30000 bytes there are 484 lines; at 162 a part, parts 1 and 2 get 162,
    // part 3 gets 160 and part 4 would get 0.
    unsigned before = (k - 1) * lines_per_part;
    unsigned total = total_lines();
    return before >= total ? 0 : std::min(lines_per_part, total - before);
}

bool Header::same_set(const Header& other) const {
    return parts == other.parts && name == other.name && size == other.size &&
           lines_per_part == other.lines_per_part;
}

bool looks_like_header(std::string_view line) {
    return line.starts_with(kHeaderStart) || line.starts_with(kHeaderStart.substr(1));
}

bool header_lost_8th_bit(std::string_view line) {
    // 0xB0 0xB1 0xB2 with bit 7 cleared.
    return line.size() >= kMarkColumn && line.substr(kMarksColumn, kMarks.size()) == "012" &&
           std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
}

std::optional<Header> parse_header_line(std::string_view line) {
    if (line.size() != kLineLength || line.substr(kMarksColumn, kMarks.size()) != kMarks)
        return std::nullopt;
    char mark = line[kMarkColumn];
    if (mark != kLongNameFollows && mark != kEndMark) return std::nullopt;
    auto words = split_words(line.substr(0, kControlTextChars));
    if (words.size() != 10 || words[0] != kHeaderStart.substr(1) || words[2] != "of" ||
        words[8] != "(7PLUS" || !words[9].ends_with(")"))
        return std::nullopt;
    auto part = parse_decimal(words[1], kMaxParts);
    auto parts = parse_decimal(words[3], kMaxParts);
    // The size is decimal, but the two fields after it are hex: 2880 is 10368 code characters and
    // 0A2 is 162 lines.
    auto size = parse_decimal(words[5], 9'999'999);
    auto code_chars = parse_hex(words[6], 0xFFFF);
    auto lines_per_part = parse_hex(words[7], kMaxLinesPerPart);
    if (!part || !parts || !size || !code_chars || !lines_per_part || words[4].size() > 12)
        return std::nullopt;
    Header h;
    h.part = static_cast<unsigned>(*part);
    h.parts = static_cast<unsigned>(*parts);
    h.name = std::string(words[4]);
    h.size = static_cast<std::uint32_t>(*size);
    h.code_chars = static_cast<unsigned>(*code_chars);
    h.lines_per_part = static_cast<unsigned>(*lines_per_part);
    h.long_name_follows = mark == kLongNameFollows;
    // Zero lines per part must be refused before the division below.
    if (h.part < 1 || h.part > h.parts || h.size == 0 || h.lines_per_part == 0) return std::nullopt;
    // Rounded up: 484 lines at 162 a part need 645 / 162 = 3 parts.
    unsigned needed_parts = (h.total_lines() + h.lines_per_part - 1) / h.lines_per_part;
    if (needed_parts != h.parts || h.code_chars != h.lines_in_part(h.part) * kDataChars)
        return std::nullopt;
    return h;
}

}  // namespace karvelon::sevenplus
