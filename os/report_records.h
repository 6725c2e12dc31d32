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

// Who says that nothing but plain text reached the terminal: the process,
// and the file (device and inode) that it runs.
struct PlainTextWriter {
    long pid = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    friend bool operator==(const PlainTextWriter&, const PlainTextWriter&) = default;
};

// The records written when the interpreter ends: "cwd=<path>"; after a
// device failure, "fault=<kind>"; and "plain=<pid>/<device>/<inode>" when
// nothing but plain text reached the terminal from that process running
// that file (it started no program and wrote no escape or other control
// byte), so that none of the terminal's modes can have changed through it.
// Each record is followed by one NUL byte.
std::string encode_report(std::string_view current_directory, std::optional<std::string_view> fault,
                          std::optional<PlainTextWriter> plain_text = std::nullopt);

// What the interpreter reported through the channel. Records of other keys
// are skipped; of a key given twice the last counts.
struct InterpreterReport {
    std::optional<std::string> directory;
    std::optional<std::string> fault;
    // Only plain text reached the terminal from this writer. The tool trusts
    // it for the very process and file it started alone: a wrapper around
    // the interpreter may have written anything before or after it.
    std::optional<PlainTextWriter> plain_text;
};
InterpreterReport parse_report(std::string_view bytes);

}  // namespace karvelon::os
