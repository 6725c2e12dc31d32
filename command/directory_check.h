#pragma once

#include <string>
#include <string_view>

namespace karvelon::command {

// Whether the typed name, by the interpreter's rules, is one name alone (no
// switch, no second word, no "/") that names a directory, from the current
// directory, whose logical path is `here` (for ".." by name): what a copy
// into it needs, so that a copy never lands on a file of that name or takes
// a switch from the name.
bool names_one_directory(std::string_view typed, const std::string& here);

}  // namespace karvelon::command
