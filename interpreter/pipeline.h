#pragma once

#include <string_view>

#include "interpreter/session.h"

namespace karvelon::interpreter {

// Runs a line with its redirections and pipes: "<" reads a file, ">" writes
// one, ">>" adds to one, and "a | b" runs a with its output kept in an
// unnamed file, then b reading that, as DOS did. CON is the terminal, NUL
// reads nothing and swallows everything; PRN and AUX are refused, there
// being no such device here. An existing file is written over only after
// the operator's yes, and never if it is read-only; its new content is
// written beside it and takes its place once the command is done, so that
// "type a.txt > a.txt" keeps a.txt. Returns the last command's status.
int run_pipeline(Session& session, std::string_view line);

}  // namespace karvelon::interpreter
