#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// The lines of a batch file: split at LF, a CR before it dropped, and
// nothing after a Ctrl-Z, which ends a DOS text file.
std::vector<std::string_view> batch_lines(std::string_view content);

// The value of an environment variable, found by name without regard to case.
using VariableLookup = std::function<std::optional<std::string>(std::string_view)>;

// %0 to %9 become the batch file's name as typed and its parameters (empty
// when there are fewer), %% one %; with a lookup, %NAME% becomes that
// variable's value (empty when it is not set). Any other % stays as it is.
std::string expand_parameters(std::string_view line, std::span<const std::string> parameters,
                              const VariableLookup& lookup = {});

// "on" or "off" after echo: whether lines are to be shown from now on.
std::optional<bool> echo_switch(std::string_view argument);

// A line with its leading blanks and one leading "@" (which keeps the line
// itself from being shown) taken off.
struct BatchLine {
    std::string_view command;
    bool shown = true;
};
BatchLine split_batch_line(std::string_view line);

// What the interpreter itself does with a batch line, before it is run as a
// command: a remark ("rem ...") or label (":name") does nothing, "echo off"
// and "echo on" switch the showing of lines (without being shown
// themselves when echo is off).
enum class BatchControl { command, remark, echo_off, echo_on };
BatchControl batch_control(std::string_view command);

// The label that a line defines (":einde" defines "einde"), or empty.
std::string_view label_of(std::string_view line);

}  // namespace karvelon::interpreter
