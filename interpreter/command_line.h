#pragma once

#include <string_view>

namespace karvelon::interpreter {

// What the interpreter was asked to do by its command tail (its arguments
// joined by single spaces).
struct Invocation {
    enum class Mode { interactive, one_line, unknown } mode;
    std::string_view line;
};
Invocation parse_invocation(std::string_view command_tail);

}  // namespace karvelon::interpreter
