// del bestand..., erase bestand...
//
// Deletes the files that each name or pattern means; directories stay.

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"

#include <unistd.h>

#include <cerrno>

namespace karvelon::interpreter {

int builtin_del(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.report(messages::kMissingParameter, {});
        return 1;
    }
    int status = 0;
    for (const std::string& name : arguments.words) {
        Expansion expansion = expand(name);
        bool deleted_any = false;
        bool met_directory = false;
        for (const Match& match : expansion.matches) {
            if (S_ISDIR(match.info.st_mode)) {
                met_directory = true;
                continue;
            }
            if (::unlink(match.path.c_str()) != 0) {
                session.faults().note(errno, Access::write);
                session.report(messages::error_message(errno), match.shown);
                status = 1;
            }
            deleted_any = true;
        }
        if (!deleted_any) {
            session.faults().note(expansion.error, Access::read);
            bool only_directory = met_directory && expansion.matches.size() == 1;
            session.report(
                only_directory ? messages::error_message(EISDIR) : messages::kFileNotFound, name);
            status = 1;
        }
    }
    return status;
}

}  // namespace karvelon::interpreter
