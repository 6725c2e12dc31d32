// Handing the companion's process over to the Debian program that does the work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/program_search.h"

namespace karvelon::unpackers {

struct RealProgram {
    std::string_view name;     // as found along PATH: "unzip", "arj", "lhasa"
    std::string_view package;  // the Debian package that ships it
    bool same_name;            // the companion has the same name as the program
};

// Runs the program with `arguments` (after argv[0]) as a foreground command,
// so that it has the terminal (it asks before overwriting a file), and
// returns its exit status. When it fails, one line says so below its own
// messages and, at a terminal, Enter is waited for. kNotInstalled when the
// program is not on PATH, kCannotStart when it will not start.
int hand_over(const RealProgram& program, const Self& self,
              const std::vector<std::string>& arguments);

// The program's file along PATH. When it is not there, one line says which
// package to install and, at a terminal, Enter is waited for.
std::optional<std::string> locate(const RealProgram& program, const Self& self);

// Whether the program found is another copy of this very companion (arj
// finding arj further along PATH), which then does the work itself.
bool is_copy_of_self(const std::string& candidate, const Self& self);

// The line below the program's own messages when it ended with `status`.
std::string failure_line(const RealProgram& program, const Self& self, int status);

}  // namespace karvelon::unpackers
