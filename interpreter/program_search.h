#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvelon::interpreter {

// The executable file that a typed program name means. A name with a
// directory ("SUB\PROG") is looked for only there; a bare name in the
// current directory, then in each directory of PATH (exactly, then in
// lower case). In a searched directory "AUTO7" also finds auto7.exe. A
// name holding "/" is a Linux path, taken as it is.
std::optional<std::string> find_program(std::string_view typed);

}  // namespace karvelon::interpreter
