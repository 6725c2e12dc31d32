#pragma once

#include <span>
#include <string_view>

namespace karvelon::os {

// The start of a small system file (/proc/PID/stat, the kernel's release),
// read in one call into buffer, as such files are produced whole by one read.
// Empty when it cannot be opened or read, or holds nothing.
std::string_view read_small_file(const char* path, std::span<char> buffer);

}  // namespace karvelon::os
