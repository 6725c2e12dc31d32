#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interpreter/program_file.h"

namespace karvelon::interpreter {

// The file that a typed program name means. A name with a directory
// ("SUB\PROG") is looked for only there; a bare name in the current
// directory, then in each directory of PATH. In each directory, in any
// case, the name itself first, then with ".com", ".exe" and ".bat" added,
// as DOS looked; a Linux program needs its execute bit, a DOS program or a
// batch file does not. A DOS program with nothing in it to unpack does not
// hide a Linux program of the same name further along the search (the
// operator's own AUTO7.EXE leaves "auto7" to the companion). A name holding
// "/" is a Linux path, taken as it is.
std::optional<ProgramFile> find_program(std::string_view typed);

// A Linux program of exactly that name along PATH only: the companion that
// unpacks what a self-extracting archive carries, never a file of the
// current directory.
std::optional<std::string> find_path_program(std::string_view name);

}  // namespace karvelon::interpreter
