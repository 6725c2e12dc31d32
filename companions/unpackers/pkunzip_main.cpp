// pkunzip [-d] NAME [FILE...]
//
// Unpacks the ZIP archive NAME, or NAME.ZIP in any case, into the current
// directory with unzip, through the private folder of safe_unpack.h; a
// NAME with spaces may come as several words (see join_spaced_name).
// Without -d the folders stored in the archive are dropped and every file
// lands in the current directory; with -d they are made. FILE... picks
// members by their names, with DOS wildcards.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/companion_exit.h"
#include "companions/unpackers/safe_unpack.h"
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

    return unpack_safely(
        {.companion = "pkunzip",
         .program = {.name = "unzip", .package = "unzip", .same_name = false},
         .format = ArchiveFormat::zip,
         .archive = find_archive_or_fail("pkunzip", words[next], kExtensions),
         .keep_folders = keep_folders,
         .patterns = {words.begin() + static_cast<std::ptrdiff_t>(next) + 1, words.end()},
         .arguments = words},
        Self::current(argv[0]));
}
