#pragma once

#include <string>
#include <vector>

#include "interpreter/program_file.h"
#include "interpreter/session.h"

namespace karvelon::interpreter {

// A DOS program, run the one way it can be here: the ZIP, ARJ or LZH
// archive that it carries behind its DOS part is unpacked into the current
// directory by the companion that unpacks such archives ("pkunzip NAME",
// "arj e NAME", "lha e NAME"), with its overwrite questions and messages, and
// its exit status is the companion's. What was typed after the name is
// ignored, with a note. A DOS program without an archive is not run: one
// line says so and, at a terminal, Enter is waited for; status 126.
int run_dos_program(Session& session, const ProgramFile& program,
                    const std::vector<std::string>& words);

}  // namespace karvelon::interpreter
