// The line after the first header that carries the original file name:
// "/" + name + "/" up to column 61, then the marks 0xB0 0xB1 0xB2 '*'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvelon::sevenplus {

// The name in a long-name line whose checks hold (it may be empty); nullopt
// when the line is no long-name line.
std::optional<std::string> parse_long_name_line(std::string_view line);

}  // namespace karvelon::sevenplus
