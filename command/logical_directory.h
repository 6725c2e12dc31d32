#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::command {

// A logical directory is the path by which the directory was entered, links
// kept as named, as PWD holds it in a shell.

// Absolute, with no "." or ".." component: the form PWD must have to be used.
bool is_logical_path(std::string_view path);

// The path with repeated slashes made one and a slash at its end dropped.
std::string without_extra_slashes(std::string_view path);

// Whether `child` names a directory directly inside `parent`: the parent's
// path and one more component. Both are logical paths.
bool is_direct_child(std::string_view parent, std::string_view child);

// The tool's directory at start: PWD from the environment when it is a
// logical path to the current directory itself, else the physical path.
std::string starting_directory(const std::vector<std::string>& environment);

}  // namespace karvelon::command
