#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvelon::os {

// The descriptor named by KARVELON_REPORT_FD: plain decimal digits only.
// 0, 1 and 2 are refused: marking them close-on-exec would take the
// terminal away from every program started.
std::optional<int> parse_report_fd(std::string_view value);

// The records written when the interpreter ends: "cwd=<path>" and, after a
// device failure, "fault=<kind>", each followed by one NUL byte.
std::string encode_report(std::string_view current_directory,
                          std::optional<std::string_view> fault);

}  // namespace karvelon::os
