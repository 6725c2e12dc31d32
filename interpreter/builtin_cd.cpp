// cd [map], chdir [map]
//
// Alone: shows the current directory. With a directory ("..", "\", "SUB",
// "\TMP\SUB", any case): makes it the current one.

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"

#include <unistd.h>

#include <cerrno>

namespace karvelon::interpreter {

int builtin_cd(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.output().line(current_directory());
        return 0;
    }
    if (arguments.words.size() > 1) {
        session.report(messages::kTooManyParameters, arguments.words[1]);
        return 1;
    }
    Located target = locate(arguments.words[0]);
    if (target.error != 0 || !target.exists || !S_ISDIR(target.info.st_mode)) {
        session.faults().note(target.error, Access::read);
        session.report(messages::kInvalidDirectory, arguments.words[0]);
        return 1;
    }
    if (::chdir(target.path.c_str()) != 0) {
        session.faults().note(errno, Access::read);
        session.report(messages::error_message(errno), arguments.words[0]);
        return 1;
    }
    return 0;
}

}  // namespace karvelon::interpreter
