#pragma once

#include "interpreter/session.h"

#include <string>
#include <vector>

namespace karvelon::interpreter {

// Runs the batch file at path line by line, words being the line that
// started it (%0 to %9). Each line is shown after the prompt first unless
// "echo off" or a leading "@" says otherwise; a line that fails is reported
// by its command and the next one runs, as DOS did. A batch file named in
// another runs to its end and the first one goes on after it. Returns the
// status of the last line run.
int run_batch_file(Session& session, const std::string& path,
                   const std::vector<std::string>& words);

}  // namespace karvelon::interpreter
