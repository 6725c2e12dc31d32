// The command line that arj and lha share: "e NAME [FILE...]" extracts the
// archive NAME (or NAME with one of the program's extensions, in any case)
// without its folders, "x NAME [FILE...]" with them, both through the
// private folder of safe_unpack.h; every other form goes to the real
// program unchanged. Each of the two is its table and one call.
#pragma once

#include <span>
#include <string_view>

#include "companions/unpackers/declared_members.h"
#include "companions/unpackers/real_program.h"

namespace karvelon::unpackers {

struct Archiver {
    std::string_view companion;  // "arj", for its messages
    RealProgram program;
    ArchiveFormat format;
    std::span<const std::string_view> extensions;  // ".ARJ", tried after the name as typed
};

// The whole companion for argv, its exit status.
int run_archiver(const Archiver& archiver, int argc, char** argv);

}  // namespace karvelon::unpackers
