// for %x in (reeks) do opdracht
//
// Runs the command once for each word of the set, %x standing for it; a
// word with wildcards stands for each name that it matches, in listing
// order, as typed with its directory part, and in quotes where it holds a
// blank or a redirection sign, so that a found name stays one name.

#include "dosname/wildcard.h"
#include "interpreter/batch_syntax.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_for(Session& session, std::string_view tail) {
    std::optional<ForLoop> loop = parse_for(tail);
    if (!loop) {
        session.report(texts::kSyntaxError, {});
        return 1;
    }
    int status = 0;
    for (const std::string& word : loop->set) {
        std::vector<std::string> values;
        if (dosname::has_wildcards(word)) {
            Expansion expansion = expand(word);
            if (expansion.error == 0) {
                expansion.for_each(Detail::type, [&](Match& match) {
                    if (S_ISDIR(match.info.st_mode)) return true;
                    // A found name goes into the command as one name: quoted
                    // where a blank or a sign in it would split the command
                    // or redirect it, and left out where it holds a quote.
                    if (match.shown.find('"') != std::string::npos) {
                        session.report(texts::kInvalidName, match.shown);
                        status = 1;
                    } else if (match.shown.find_first_of(" \t<>|") != std::string::npos) {
                        values.push_back('"' + match.shown + '"');
                    } else {
                        values.push_back(match.shown);
                    }
                    return true;
                });
            }
        } else {
            values.push_back(word);
        }
        for (const std::string& value : values) {
            status = session.run_line(substitute(loop->command, loop->variable, value));
            if (session.ending() || session.batch_cancelled()) return status;
        }
    }
    return status;
}

}  // namespace karvelon::interpreter
