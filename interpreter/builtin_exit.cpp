// exit
//
// Ends the interpreter.

#include "interpreter/builtins.h"

namespace karvelon::interpreter {

int builtin_exit(Session& session, std::string_view /*tail*/) {
    session.request_exit();
    return 0;
}

}  // namespace karvelon::interpreter
