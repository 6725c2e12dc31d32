#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interpreter/session.h"

namespace karvelon::interpreter {

// Runs a line that names no internal command: the program named by its
// first word (see find_program), with the rest of the line split at blanks
// as its arguments; a batch file line by line; a DOS program as a
// self-extracting archive or not at all. Returns the exit status, or 128
// plus the signal that ended the program.
int run_program(Session& session, std::string_view line);

// Starts the Linux program at path with argv and waits for it; a failure to
// start is reported under the name shown.
int start_program(Session& session, const std::string& path, const std::vector<std::string>& argv,
                  std::string_view shown);

}  // namespace karvelon::interpreter
