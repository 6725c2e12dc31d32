#pragma once

#include <string>

namespace karvelon::interpreter {

// Puts the whole content of the unnamed file fd (opened with O_TMPFILE) in
// the place of the file at path in one step: it is linked in under a hidden
// name beside it and renamed over it, with every signal but SIGKILL held
// meanwhile, so that either the old or the new content is there whatever
// happens. Returns the error number or 0.
int put_in_place(int fd, const std::string& path);

}  // namespace karvelon::interpreter
