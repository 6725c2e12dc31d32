// md map, mkdir map
//
// Makes the directory (one: "md A B" is refused, as in DOS), with its name as typed; a name that is
// there already in any case, or one with a wildcard, is refused.

#include <sys/stat.h>

#include <cerrno>

#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

bool make_directory(Session& session, const std::string& name) {
    if (dosname::has_wildcards(name)) {
        session.report(texts::kInvalidName, name);
        return false;
    }
    Located target = locate(name);
    if (target.error != 0) {
        session.faults().note(target.error, Access::read);
        session.report(texts::kInvalidDirectory, name);
        return false;
    }
    // A directory of that name is what a second run finds; a file there
    // means the directory cannot be made, and the commands after it fail.
    if (target.exists && S_ISDIR(target.info.st_mode)) {
        session.report(texts::kDirectoryExists, name);
        return false;
    }
    if (target.exists) {
        session.report_to_read(texts::kFileExists, name);
        return false;
    }
    if (::mkdir(target.path.c_str(), 0777) != 0) {
        session.faults().note(errno, Access::write);
        session.report(texts::error_message(errno), name);
        return false;
    }
    return true;
}

}  // namespace

int builtin_md(Session& session, std::string_view tail) {
    std::optional<std::string> name = one_name(session, tail);
    return name && make_directory(session, *name) ? 0 : 1;
}

}  // namespace karvelon::interpreter
