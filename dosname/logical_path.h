#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dosname/dos_name.h"

namespace karvelon::dosname {

// The current directory as the operator went there: through the names typed,
// symbolic links included, so that ".." returns to the directory that holds
// a link rather than to its target's parent, as in DOS and POSIX shells, and
// as PWD holds it in a shell. These paths are absolute and normalised: one
// "/" between components, none at the end (but "/" itself), no "." or ".."
// components. The tool and its interpreter both go by these rules: the tool
// checks where a command led by them.

// Whether path may stand as a logical directory: absolute, without "." or
// ".." components (repeated or trailing slashes are allowed).
bool is_logical_path(std::string_view path);

// A logical path with its repeated and trailing slashes dropped.
std::string normalise(std::string_view path);

// The directory above; "/" stays "/".
std::string parent_of(std::string_view path);

// path with one more component.
std::string child_of(std::string_view path, std::string_view name);

// Whether `child` names a directory directly inside `parent`: the parent's
// path and one more component. Both are logical paths.
bool is_direct_child(std::string_view parent, std::string_view child);

// The components of a typed DOS path with ".." in it, taken by name from the
// logical directory `base` (ignored for an absolute path): "LINK\..\B" is B
// beside LINK, wherever LINK leads.
std::vector<std::string> components_by_name(std::string_view base, const DosPath& dos);

// The working directory's real path; empty when it cannot be had.
std::string physical_directory();

// The directory to start in: pwd (PWD's value, may be null) when it is a
// logical path to the working directory itself, else the physical path.
std::string starting_directory(const char* pwd);

}  // namespace karvelon::dosname
