// cd [map], chdir [map]
//
// Alone: shows the current directory. With a directory ("..", "\", "SUB",
// "\TMP\SUB", any case): makes it the current one. The way is followed by
// name, so ".." after a symbolic link leads back to the directory that
// holds the link.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dosname/command_words.h"
#include "dosname/dos_name.h"
#include "dosname/logical_path.h"
#include "dosname/safe_name.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// The logical directory that typed leads to from `from`, component by
// component; the existing names are found without regard to case.
Located walk(const std::string& from, std::string_view typed) {
    dosname::DosPath dos = dosname::split_dos_path(typed);
    Located walked;
    walked.path = dos.absolute ? "/" : from;
    for (std::string_view component : dos.components) {
        if (component == ".") continue;
        if (component == "..") {
            walked.path = dosname::parent_of(walked.path);
            continue;
        }
        Located next = locate_in(walked.path, component);
        if (next.error != 0 || !next.exists) {
            walked.error = next.error != 0 ? next.error : ENOENT;
            return walked;
        }
        walked.path = dosname::child_of(walked.path, next.path.substr(next.path.rfind('/') + 1));
    }
    walked.exists = ::stat(walked.path.c_str(), &walked.info) == 0;
    if (!walked.exists && errno != ENOENT) walked.error = errno;
    return walked;
}

}  // namespace

int builtin_cd(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.output().line(dosname::safe_name(session.directory()));
        return 0;
    }
    if (arguments.words.size() > 1) {
        session.report(texts::kTooManyParameters, arguments.words[1]);
        return 1;
    }
    Located target = walk(session.directory(), arguments.words[0]);
    if (target.error != 0 || !target.exists || !S_ISDIR(target.info.st_mode)) {
        session.faults().note(target.error, Access::read);
        session.report(texts::kInvalidDirectory, arguments.words[0]);
        return 1;
    }
    if (::chdir(target.path.c_str()) != 0) {
        session.faults().note(errno, Access::read);
        session.report(texts::error_message(errno), arguments.words[0]);
        return 1;
    }
    // Programs started later find the directory by the same name, as a
    // shell's do.
    ::setenv("PWD", target.path.c_str(), 1);
    session.set_directory(std::move(target.path));
    return 0;
}

}  // namespace karvelon::interpreter
