#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace karvelon::command {

// Starts the interpreter at path with argv and environment. The command gets
// the terminal itself, whatever the tool's own standard streams are, and the
// default handling of every signal the tool changes. 0 with the child's pid,
// or the error number with which it did not start.
int start_interpreter(pid_t& child, const std::string& path, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, int tty_fd);

// Whether the directory of a program's path is missing, for the error of a
// start that found no file.
bool directory_of_missing(const std::string& path);

}  // namespace karvelon::command
