#pragma once

#include <string>
#include <string_view>

namespace karvelon::dosname {

// The current directory as the operator went there: through the names typed,
// symbolic links included, so that ".." returns to the directory that holds
// a link rather than to its target's parent, as in DOS and POSIX shells.
// These paths are absolute and normalised: one "/" between components, none
// at the end (but "/" itself), no "." or ".." components.

// Whether path may stand as a logical directory: absolute, without "." or
// ".." components (repeated or trailing slashes are allowed).
bool is_clean_absolute(std::string_view path);

// A clean absolute path with its repeated and trailing slashes dropped.
std::string normalise(std::string_view path);

// The directory above; "/" stays "/".
std::string parent_of(std::string_view path);

// path with one more component.
std::string child_of(std::string_view path, std::string_view name);

}  // namespace karvelon::dosname
