// md map..., mkdir map...
//
// Makes each directory, with its name as typed; a name that is there
// already in any case is refused.

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"

#include <sys/stat.h>

#include <cerrno>

namespace karvelon::interpreter {

int builtin_md(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.report(messages::kMissingParameter, {});
        return 1;
    }
    int status = 0;
    for (const std::string& name : arguments.words) {
        Located target = locate(name);
        if (target.error != 0) {
            session.faults().note(target.error, Access::read);
            session.report(messages::kInvalidDirectory, name);
            status = 1;
        } else if (target.exists) {
            session.report(
                S_ISDIR(target.info.st_mode) ? messages::kDirectoryExists : messages::kFileExists,
                name);
            status = 1;
        } else if (::mkdir(target.path.c_str(), 0777) != 0) {
            session.faults().note(errno, Access::write);
            session.report(messages::error_message(errno), name);
            status = 1;
        }
    }
    return status;
}

}  // namespace karvelon::interpreter
