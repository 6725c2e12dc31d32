#pragma once

#include "interpreter/device_fault.h"

#include <sys/stat.h>

#include <string>

namespace karvelon::interpreter {

struct CopyResult {
    int error = 0;  // 0: copied
    Access access = Access::read;
};

// Copies source (whose status is info) to target without ever leaving a
// part of it: the data goes into a temporary file beside the target, which
// takes the source's permissions and times and is then renamed into place.
// On failure the temporary file goes and the target is as it was.
CopyResult copy_file(const std::string& source, const struct stat& info, const std::string& target);

}  // namespace karvelon::interpreter
