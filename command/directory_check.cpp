/*
 * Parses the typed text by the interpreter's rules, then looks its one word up from the given
 * directory and accepts only an existing directory.
 */
#include "command/directory_check.h"

#include <sys/stat.h>

#include "dosname/command_words.h"
#include "dosname/lookup.h"

namespace karvelon::command {

bool names_one_directory(std::string_view typed, const std::string& here) {
    const dosname::Arguments arguments = dosname::parse_arguments(typed);
    // Requiring exactly one word also turns away empty text, which front() below relies on.
    if (!arguments.switches.empty() || arguments.words.size() != 1) return false;
    const std::string& name = arguments.words.front();
    if (dosname::has_slash_in_name(name)) return false;
    const dosname::Located located = dosname::locate(name, [&] { return here; });
    return located.error == 0 && located.exists && S_ISDIR(located.info.st_mode);
}

}  // namespace karvelon::command
