#pragma once

#include <sys/stat.h>

#include <string>

#include "interpreter/device_fault.h"

namespace karvelon::interpreter {

struct CopyResult {
    int error = 0;  // 0: copied
    Access access = Access::read;
    bool not_a_file = false;  // the source turned out to be no regular file: left alone
};

// Copies the regular file source (whose status is info) to target so that
// the copy has no name until it is whole: the data goes into an unnamed file
// in the target's directory, which is then linked in under the target's
// name. Whatever ends the copy, a signal or a failure, leaves no part of it
// and the target as it was. An existing target is replaced only when
// `replace` is set, in one step: the copy is linked in under a hidden
// temporary name and renamed over it. Else it stays and the copy fails with
// EEXIST. The copy
// gets the source's permission bits without set-user-ID, set-group-ID and
// sticky, under the umask, and the source's times. Where the file system
// has no unnamed files it fails with EOPNOTSUPP rather than leave a name.
CopyResult copy_file(const std::string& source, const struct stat& info, const std::string& target,
                     bool replace);

}  // namespace karvelon::interpreter
