// rd map, rmdir map
//
// Removes the empty directory (one: "rd A B" is refused, as in DOS); the current directory stays.

#include <unistd.h>

#include <cerrno>

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Removes one directory after checking that the name leads to an existing directory and that it is
// not the current one. The command takes its single name from one_name and gives status 1 when
// there is none or when a check or the removal fails.
bool remove_directory(Session& session, const std::string& name) {
    Located target = locate(name);
    struct stat here {};
    if (target.error != 0 || !target.exists || !S_ISDIR(target.info.st_mode)) {
        session.faults().note(target.error, Access::read);
        session.report(texts::kInvalidDirectory, name);
        return false;
    }
    // Device and inode together identify a directory, so the current one is recognised however its
    // name was typed.
    if (::stat(".", &here) == 0 && here.st_dev == target.info.st_dev &&
        here.st_ino == target.info.st_ino) {
        session.report(texts::kCurrentDirectory, name);
        return false;
    }
    if (::rmdir(target.path.c_str()) != 0) {
        session.faults().note(errno, Access::write);
        session.report(errno == EEXIST ? texts::kDirectoryNotEmpty : texts::error_message(errno),
                       name);
        return false;
    }
    return true;
}

}  // namespace

int builtin_rd(Session& session, std::string_view tail) {
    std::optional<std::string> name = one_name(session, tail);
    return name && remove_directory(session, *name) ? 0 : 1;
}

}  // namespace karvelon::interpreter
