// arj e NAME [ARGUMENT...]
// arj ANYTHING ELSE
//
// "arj e NAME" extracts the archive NAME, or NAME.ARJ in any case, into the
// current directory without its folders, as on DOS; Debian's arj would look
// for a lower-case NAME.arj only, so it is handed the name that was found.
// Every other form goes to Debian's arj unchanged. arj asks before it
// overwrites a file.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/literal_name.h"
#include "companions/unpackers/real_program.h"
#include "dosname/letter_case.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::array<std::string_view, 1> kExtensions{".ARJ"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    // A switch in second place is arj's business; only a name is looked up.
    std::optional<LiteralName> archive;
    if (words.size() >= 2 && karvelon::dosname::equals_ignoring_case(words[0], "e") &&
        !words[1].starts_with('-')) {
        join_spaced_name(words, 1, kExtensions);
        archive.emplace(find_archive_or_fail("arj", words[1], kExtensions));
        words[1] = archive->get();
    }
    return hand_over({.name = "arj", .package = "arj", .same_name = true}, Self::current(argv[0]),
                     words);
}
