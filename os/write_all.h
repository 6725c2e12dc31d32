#pragma once

#include <string_view>

namespace karvelon::os {

// Writes all of bytes to fd, again after an interruption or a short write.
// Returns 0, or the error number of the write that failed (EIO for one that
// took nothing, which would otherwise be tried for ever).
int write_all(int fd, std::string_view bytes);

}  // namespace karvelon::os
