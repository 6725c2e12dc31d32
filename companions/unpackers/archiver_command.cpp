/*
 * Sends extraction commands through the safe unpacker and passes all other command lines on to the
 * real program.
 */
#include "companions/unpackers/archiver_command.h"

#include <string>
#include <utility>
#include <vector>

#include "companions/unpackers/archive_lookup.h"
#include "companions/unpackers/safe_unpack.h"
#include "dosname/letter_case.h"

namespace karvelon::unpackers {

int run_archiver(const Archiver& archiver, int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    using dosname::equals_ignoring_case;
    if (words.size() >= 2 &&
        (equals_ignoring_case(words[0], "e") || equals_ignoring_case(words[0], "x"))) {
        // Must come before the patterns are gathered: once "Mijn" and "Bestand.zip" are one word,
        // the second is no longer taken for a member.
        if (!words[1].starts_with('-')) join_spaced_name(words, 1, archiver.extensions);
        std::vector<std::string> patterns;
        for (auto word = words.begin() + 2; word != words.end(); ++word) {
            if (!word->starts_with('-')) patterns.push_back(*word);
        }
        // A missing archive ends the program while these arguments are built, before unpacking
        // starts.
        return unpack_safely(
            {.companion = archiver.companion,
             .program = archiver.program,
             .format = archiver.format,
             .archive = find_archive_or_fail(archiver.companion, words[1], archiver.extensions),
             .keep_folders = equals_ignoring_case(words[0], "x"),
             .patterns = std::move(patterns),
             .arguments = words},
            Self::current(argv[0]));
    }
    // Words are joined only in the branch above, so here they are still as typed.
    return hand_over(archiver.program, Self::current(argv[0]), words);
}

}  // namespace karvelon::unpackers
