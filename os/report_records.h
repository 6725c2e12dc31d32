#pragma once

#include <optional>
#include <string>
#include <string_view>

// The records between the tool and its interpreter (docs/report-channel.md):
// the interpreter writes them as it ends, the tool reads them after.
namespace karvelon::os {

// The variable that names the channel's descriptor to the interpreter.
inline constexpr char kReportVariable[] = "KARVELON_REPORT_FD";

// The descriptor named by KARVELON_REPORT_FD: plain decimal digits only.
// 0, 1 and 2 are refused: marking them close-on-exec would take the
// terminal away from every program started.
std::optional<int> parse_report_fd(std::string_view value);

// The records written when the interpreter ends: "cwd=<path>" and, after a
// device failure, "fault=<kind>", each followed by one NUL byte.
std::string encode_report(std::string_view current_directory,
                          std::optional<std::string_view> fault);

// What the interpreter reported through the channel. Records of other keys
// are skipped; of a key given twice the last counts.
struct InterpreterReport {
    std::optional<std::string> directory;
    std::optional<std::string> fault;
};
InterpreterReport parse_report(std::string_view bytes);

}  // namespace karvelon::os
