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
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/real_program.h"
#include "companions/unpackers/safe_unpack.h"
#include "dosname/letter_case.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 1> kExtensions{".ARJ"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    const RealProgram arj{.name = "arj", .package = "arj", .same_name = true};
    using karvelon::dosname::equals_ignoring_case;
    if (words.size() >= 2 &&
        (equals_ignoring_case(words[0], "e") || equals_ignoring_case(words[0], "x"))) {
        if (!words[1].starts_with('-')) join_spaced_name(words, 1, kExtensions);
        std::vector<std::string> patterns;
        for (auto word = words.begin() + 2; word != words.end(); ++word) {
            if (!word->starts_with('-')) patterns.push_back(*word);
        }
        return unpack_safely({.companion = "arj",
                              .program = arj,
                              .format = ArchiveFormat::arj,
                              .archive = find_archive_or_fail("arj", words[1], kExtensions),
                              .keep_folders = equals_ignoring_case(words[0], "x"),
                              .patterns = std::move(patterns),
                              .arguments = words},
                             Self::current(argv[0]));
    }
    return hand_over(arj, Self::current(argv[0]), words);
}
