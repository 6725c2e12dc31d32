#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// One command of a line cut at "|", with where its input comes from ("<")
// and where its output goes (">" anew, ">>" added to the end). The names
// lose their quotes; the command keeps its text without the redirections.
struct Stage {
    std::string command;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool append = false;
};

// The stages of a line, as DOS reads them before anything else: "<", ">",
// ">>" and "|" count outside "..." only, and the name after "<" or ">"
// ends at a blank or at the next of these. Nullopt when a redirection has
// no name or a "|" has no command on one side.
std::optional<std::vector<Stage>> split_pipeline(std::string_view line);

// Whether a name means one of DOS's devices rather than a file: "CON",
// "NUL", "PRN", "AUX", "LPT1" to "LPT3", "COM1" to "COM4", in any case,
// with or without an extension or a directory before it.
enum class Device { none, console, null, printer, serial };
Device device_of(std::string_view name);

}  // namespace karvelon::interpreter
