/*
 * Sorts the interpreter's command tail into an interactive session, one command line to run, or
 * something not understood.
 */
#include "interpreter/command_line.h"

#include "dosname/command_words.h"

namespace karvelon::interpreter {

Invocation parse_invocation(std::string_view command_tail) {
    std::string_view rest = dosname::skip_blanks(command_tail);
    if (rest.empty()) return {Invocation::Mode::interactive, {}};
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c')) {
        rest.remove_prefix(2);
        // Only one space goes: "/c  dir" leaves " dir", and "/Cdir" gives "dir".
        if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
        return {Invocation::Mode::one_line, rest};
    }
    return {Invocation::Mode::unknown, rest};
}

}  // namespace karvelon::interpreter
