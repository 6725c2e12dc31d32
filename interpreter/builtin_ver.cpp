// ver
//
// Shows the interpreter's name and version.

#include "interpreter/builtins.h"
#include "interpreter/prompt_text.h"

namespace karvelon::interpreter {

int builtin_ver(Session& session, std::string_view /*tail*/) {
    session.output().line("");
    session.output().line(version_text());
    session.output().line("");
    return 0;
}

}  // namespace karvelon::interpreter
