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
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/real_program.h"
#include "companions/unpackers/safe_unpack.h"
#include "dosname/letter_case.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 2> kExtensions{".LZH", ".LHA"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    const RealProgram lhasa{.name = "lhasa", .package = "lhasa", .same_name = false};
    using karvelon::dosname::equals_ignoring_case;
    if (words.size() >= 2 &&
        (equals_ignoring_case(words[0], "e") || equals_ignoring_case(words[0], "x"))) {
        if (!words[1].starts_with('-')) join_spaced_name(words, 1, kExtensions);
        std::vector<std::string> patterns;
        for (auto word = words.begin() + 2; word != words.end(); ++word) {
            if (!word->starts_with('-')) patterns.push_back(*word);
        }
        return unpack_safely({.companion = "lha",
                              .program = lhasa,
                              .format = ArchiveFormat::lzh,
                              .archive = find_archive_or_fail("lha", words[1], kExtensions),
                              .keep_folders = equals_ignoring_case(words[0], "x"),
                              .patterns = std::move(patterns),
                              .arguments = words},
                             Self::current(argv[0]));
    }
    return hand_over(lhasa, Self::current(argv[0]), words);
}
