// cls
//
// Clears the screen and puts the cursor in the top left corner.

#include "interpreter/builtins.h"

namespace karvelon::interpreter {

int builtin_cls(Session& session, std::string_view /*tail*/) {
    // Home the cursor, then erase the whole screen.
    session.output().write("\x1b[H\x1b[2J");
    return 0;
}

}  // namespace karvelon::interpreter
