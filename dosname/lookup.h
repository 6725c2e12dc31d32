#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace karvelon::dosname {

// A typed DOS name on Linux. Each existing component is found without
// regard to case; a last component that does not exist stays as typed, so
// that what is created is created as typed.
struct Located {
    std::string path;
    int error = 0;        // non-zero: a directory on the way is missing or unreadable
    bool exists = false;  // the last component is there
    struct stat info {};
};
// A typed path with ".." in it is taken by name from the logical directory
// that logical_here gives (asked only then), as cd takes it.
Located locate(std::string_view typed, const std::function<std::string()>& logical_here);

// The same for one name inside a directory already found.
Located locate_in(const std::string& directory, std::string_view name);

std::string join_path(std::string_view directory, std::string_view name);

bool is_dot_or_dot_dot(std::string_view name);

// DOS's read-only attribute as a Linux file holds it: no write bit for its
// owner. Such a file is neither deleted nor replaced, whoever runs the command.
bool is_read_only(const struct stat& info);

// stat, or lstat for a link that leads nowhere, so that it is still listed;
// the error number or 0.
int status_of(const std::string& path, struct stat& info);

}  // namespace karvelon::dosname
