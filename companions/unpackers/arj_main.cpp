// arj e NAME [FILE...]
// arj x NAME [FILE...]
// arj ANYTHING ELSE
//
// "arj e NAME" extracts the archive NAME, or NAME.ARJ in any case, into the
// current directory without its folders, as on DOS; "arj x NAME" keeps them.
// Both go through the private folder of safe_unpack.h. NAME is the archive
// whatever it begins with, FILE... picks members by their names with DOS
// wildcards, and switches (-y, ...) are left out, as the companion answers
// the questions itself. Every other form goes to Debian's arj unchanged.
#include <array>
#include <string_view>

#include "companions/unpackers/archiver_command.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 1> kExtensions{".ARJ"};

}  // namespace

int main(int argc, char** argv) {
    return run_archiver({.companion = "arj",
                         .program = {.name = "arj", .package = "arj", .same_name = true},
                         .format = ArchiveFormat::arj,
                         .extensions = kExtensions},
                        argc, argv);
}
