// lha e NAME [FILE...]
// lha x NAME [FILE...]
// lha ANYTHING ELSE
//
// "lha e NAME" extracts the archive NAME, or NAME.LZH or NAME.LHA in any
// case, into the current directory without its folders, as on DOS; "lha x
// NAME" keeps them. Both go through the private folder of safe_unpack.h,
// with lhasa. NAME is the archive whatever it begins with, FILE... picks
// members by their names with DOS wildcards, and switches are left out.
// Every other form goes to lhasa unchanged. The program is looked for as
// lhasa, never as lha, which on Debian may be this very companion's name.
#include <array>
#include <string_view>

#include "companions/unpackers/archiver_command.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 2> kExtensions{".LZH", ".LHA"};

}  // namespace

int main(int argc, char** argv) {
    return run_archiver({.companion = "lha",
                         .program = {.name = "lhasa", .package = "lhasa", .same_name = false},
                         .format = ArchiveFormat::lzh,
                         .extensions = kExtensions},
                        argc, argv);
}
