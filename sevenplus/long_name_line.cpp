#include "sevenplus/long_name_line.h"

#include "sevenplus/line_check.h"

namespace karvelon::sevenplus {

std::optional<std::string> parse_long_name_line(std::string_view line) {
    if (line.size() != kLineLength || line[0] != kLongNameFill ||
        line.substr(kMarksColumn, kMarks.size()) != kMarks || line[kMarkColumn] != kLongNameFollows)
        return std::nullopt;
    // The name runs up to the fill of '/' that reaches the marks, so a '/'
    // inside it stays part of it and is dealt with as any other bad byte.
    std::string_view name = line.substr(1, kMarksColumn - 1);
    while (!name.empty() && name.back() == kLongNameFill) name.remove_suffix(1);
    return std::string(name);
}

}  // namespace karvelon::sevenplus
