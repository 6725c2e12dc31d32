#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// The lines of a batch file: split at LF, a CR before it dropped, and
// nothing after a Ctrl-Z, which ends a DOS text file.
std::vector<std::string_view> batch_lines(std::string_view content);

// %0 to %9 become the batch file's name as typed and its parameters (empty
// when there are fewer), %% one %; any other % stays as it is.
std::string expand_parameters(std::string_view line, std::span<const std::string> parameters);

// A line with its leading blanks and one leading "@" (which keeps the line
// itself from being shown) taken off.
struct BatchLine {
    std::string_view command;
    bool shown = true;
};
BatchLine split_batch_line(std::string_view line);

// What the interpreter itself does with a batch line, before it is run as a
// command: a remark ("rem ...") or label (":name") does nothing, "echo off"
// and "echo on" switch the showing of lines.
enum class BatchControl { command, remark, echo_off, echo_on };
BatchControl batch_control(std::string_view command);

}  // namespace karvelon::interpreter
