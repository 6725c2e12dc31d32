#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::command {

// The most of a command text that is handed over.
constexpr std::size_t kMaxCommandText = 255;

// The interpreter's path from the first entry named exactly COMSPEC, with the
// spaces at the start of its value skipped.
std::optional<std::string> find_comspec(const std::vector<std::string>& environment);

// Whether the cut to kMaxCommandText leaves the command as typed: the same
// command word, the same words and the same switches by the interpreter's
// rules. A cut that shortens a name would aim the command at another one.
bool cut_keeps_names(std::string_view command_text);

// The interpreter's one argument: none for an empty text, else "/C", a space
// and the first 255 bytes of the text.
std::optional<std::string> interpreter_argument(std::string_view command_text);

// The run-time error for a failed start, from the error number that starting
// returned; a missing file whose directory is missing is error 76.
int start_failure_error(int error_number, bool directory_missing);

// The run-time error for a device failure of the given kind.
int device_failure_error(std::string_view kind);

}  // namespace karvelon::command
