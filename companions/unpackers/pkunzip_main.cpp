// pkunzip [-d] NAME [FILE...]
//
// Unpacks the ZIP archive NAME, or NAME.ZIP in any case, into the current
// directory with unzip; a NAME with spaces may come as several words (see
// join_spaced_name). Without -d the folders stored in the archive are
// dropped and every file lands in the current directory; with -d they are
// made. FILE... picks members, with unzip's wildcards. unzip asks before it
// overwrites a file, so nothing that is there already is lost unasked.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/companion_exit.h"
#include "companions/unpackers/literal_name.h"
#include "companions/unpackers/real_program.h"
#include "dosname/letter_case.h"

using namespace karvelon::unpackers;

namespace {

constexpr std::string_view kUsage = "gebruik: pkunzip [-d] NAAM [BESTAND...]";
constexpr std::array<std::string_view, 1> kExtensions{".ZIP"};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    bool keep_folders = false;
    std::size_t next = 0;
    for (; next < words.size() && words[next].starts_with('-'); ++next) {
        if (!karvelon::dosname::equals_ignoring_case(words[next], "-d")) {
            fail("pkunzip: onbekende optie " + words[next] + "\n" + std::string(kUsage),
                 kWrongUsage);
        }
        keep_folders = true;
    }
    if (next == words.size()) fail(kUsage, kWrongUsage);
    join_spaced_name(words, next, kExtensions);

    const std::string& name = words[next];
    const LiteralName archive(find_archive_or_fail("pkunzip", name, kExtensions));

    std::vector<std::string> arguments;
    if (!keep_folders) arguments.emplace_back("-j");
    arguments.push_back(archive.get());
    arguments.insert(arguments.end(), words.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                     words.end());
    return hand_over({.name = "unzip", .package = "unzip", .same_name = false},
                     Self::current(argv[0]), arguments);
}
