#include "companions/auto7/long_name_line.h"

#include "companions/auto7/line_check.h"

namespace karvelon::sevenplus {

std::optional<std::string> parse_long_name_line(std::string_view line) {
    if (line.size() != kLineLength || line[0] != '/' || line.substr(62, 4) != "\xB0\xB1\xB2*")
        return std::nullopt;
    // The name runs up to the fill of '/' that reaches the marks, so a '/'
    // inside it stays part of it and is dealt with as any other bad byte.
    std::string_view name = line.substr(1, 61);
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    return std::string(name);
}

}  // namespace karvelon::sevenplus
