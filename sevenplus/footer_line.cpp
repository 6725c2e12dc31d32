/*
 * Recognises and parses footer lines and builds the label that a given part's footer should carry.
 * The parser tests form alone, from the fixed mark columns to the three words and their brackets;
 * it does not recompute the CRCs.
 */
#include "sevenplus/footer_line.h"

#include "sevenplus/line_check.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

bool looks_like_footer(std::string_view line) {
    return line.starts_with(kFooterStart) || line.starts_with(kFooterStart.substr(1));
}

std::optional<Footer> parse_footer_line(std::string_view line) {
    if (line.size() != kLineLength || line.substr(kMarksColumn, kMarks.size()) != kMarks ||
        line[kMarkColumn] != kEndMark)
        return std::nullopt;
    auto words = split_words(line.substr(0, kControlTextChars));
    if (words.size() != 3 || words[0] != kFooterStart.substr(1)) return std::nullopt;
    std::string_view label = words[1];
    std::string_view stamp = words[2];
    // At least one character must stand between the brackets: "()" is refused, "(A)" passes.
    if (label.size() < 3 || label.front() != '(' || label.back() != ')') return std::nullopt;
    if (stamp.size() < 3 || stamp.front() != '[' || stamp.back() != ']') return std::nullopt;
    label = label.substr(1, label.size() - 2);
    stamp = stamp.substr(1, stamp.size() - 2);
    // Some encoders write junk above bit 31; only the low 32 bits are the time.
    if (stamp.size() > 16) return std::nullopt;
    // Sixteen hex digits just fill 64 bits. For FE0028746000 the cast below keeps 28746000.
    auto value = parse_hex(stamp, UINT64_MAX);
    if (!value) return std::nullopt;
    return Footer{std::string(label), std::string(stamp), static_cast<std::uint32_t>(*value)};
}

std::string footer_label(std::string_view short_name, unsigned part, unsigned parts) {
    std::string_view base = short_name.substr(0, short_name.find('.'));
    std::string label(base);
    if (parts == 1) return label + ".7PL";
    // Part numbers are hex here but decimal in the header: part 16 of 18 gives P10/12.
    return label + ".P" + hex(part, 2) + "/" + hex(parts, 2);
}

}  // namespace karvelon::sevenplus
