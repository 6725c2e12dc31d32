// rd map..., rmdir map...
//
// Removes each empty directory; the current directory stays.

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"

#include <unistd.h>

#include <cerrno>

namespace karvelon::interpreter {

int builtin_rd(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.report(messages::kMissingParameter, {});
        return 1;
    }
    int status = 0;
    for (const std::string& name : arguments.words) {
        Located target = locate(name);
        struct stat here {};
        if (target.error != 0 || !target.exists || !S_ISDIR(target.info.st_mode)) {
            session.faults().note(target.error, Access::read);
            session.report(messages::kInvalidDirectory, name);
            status = 1;
        } else if (::stat(".", &here) == 0 && here.st_dev == target.info.st_dev &&
                   here.st_ino == target.info.st_ino) {
            session.report(messages::kCurrentDirectory, name);
            status = 1;
        } else if (::rmdir(target.path.c_str()) != 0) {
            session.faults().note(errno, Access::write);
            session.report(
                errno == EEXIST ? messages::kDirectoryNotEmpty : messages::error_message(errno),
                name);
            status = 1;
        }
    }
    return status;
}

}  // namespace karvelon::interpreter
