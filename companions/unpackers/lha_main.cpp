// lha e NAME [FILE...]
// lha ANYTHING ELSE
//
// "lha e NAME" extracts the archive NAME, or NAME.LZH or NAME.LHA in any
// case, into the current directory without its folders, as on DOS. lhasa's
// own e keeps the folders, so it is run as "lhasa ei" (i: ignore the stored
// path). Every other form goes to lhasa unchanged. lhasa asks before it
// overwrites a file. The program is looked for as lhasa, never as lha, which
// on Debian may be this very companion's name.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/real_program.h"
#include "dosname/letter_case.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 2> kExtensions{".LZH", ".LHA"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() >= 2 && karvelon::dosname::equals_ignoring_case(words[0], "e") &&
        !words[1].starts_with('-')) {
        join_spaced_name(words, 1, kExtensions);
        words[0] = "ei";
        words[1] = find_archive_or_fail("lha", words[1], kExtensions);
    }
    return hand_over({.name = "lhasa", .package = "lhasa", .same_name = false},
                     Self::current(argv[0]), words);
}
