#pragma once

#include "interpreter/session.h"

#include <string_view>

namespace karvelon::interpreter {

// Runs a line that names no internal command: the program named by its
// first word, found in the current directory first and then along PATH,
// with the rest of the line split at blanks as its arguments. Returns its
// exit status, or 128 plus the signal that ended it.
int run_program(Session& session, std::string_view line);

}  // namespace karvelon::interpreter
