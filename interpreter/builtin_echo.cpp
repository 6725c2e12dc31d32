// echo [tekst], echo on, echo off, echo.
//
// Shows the text after the command name and one separator; "echo." shows an
// empty line, "echo" alone whether echo is on. "echo off" stops the showing
// of batch lines and of the prompt, "echo on" starts it again.

#include <algorithm>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/batch_line.h"
#include "interpreter/builtins.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_echo(Session& session, std::string_view tail) {
    if (std::all_of(tail.begin(), tail.end(), dosname::is_blank)) {
        session.output().line(session.echo() ? texts::kEchoOn : texts::kEchoOff);
        return 0;
    }
    if (tail[0] != '.') {
        if (std::optional<bool> on = echo_switch(tail)) {
            session.set_echo(*on);
            return 0;
        }
    }
    if (dosname::is_blank(tail[0]) || tail[0] == '.') tail.remove_prefix(1);
    session.output().line(tail);
    return 0;
}

}  // namespace karvelon::interpreter
