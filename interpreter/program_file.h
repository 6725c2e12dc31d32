#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interpreter/dos_program.h"

namespace karvelon::interpreter {

// A file that a typed program name found, and what it is.
struct ProgramFile {
    std::string path;
    ProgramKind kind = ProgramKind::none;
    std::optional<ArchiveKind> archive;  // what a DOS program carries, if anything

    // A DOS program that cannot be run here: nothing to unpack in it.
    bool dos_without_archive() const { return kind == ProgramKind::dos_program && !archive; }
};

// Looks at the regular file at path, named name in its directory: kind
// ProgramKind::none when it is no program (or cannot be read).
ProgramFile inspect_program_file(const std::string& path, std::string_view name);

}  // namespace karvelon::interpreter
