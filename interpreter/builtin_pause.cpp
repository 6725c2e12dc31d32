// pause
//
// Waits for any key at the terminal. Ctrl-C there, in a batch file, asks
// whether the batch job ends.

#include <csignal>

#include "interpreter/builtins.h"
#include "interpreter/key_wait.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_pause(Session& session, std::string_view /*tail*/) {
    session.output().write(texts::kPressAnyKey);
    session.output().flush();
    const KeyWait key = wait_for_key();
    session.output().line(key == KeyWait::interrupt ? "^C" : "");
    // Ended by Ctrl-C, as a program is, so that a batch file asks.
    return key == KeyWait::interrupt ? 128 + SIGINT : 0;
}

}  // namespace karvelon::interpreter
