// type bestand...
//
// Shows the contents of each file as they are.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"
#include "os/unique_fd.h"

namespace karvelon::interpreter {

namespace {

// -1: no regular file, left unread (a FIFO would wait for a writer for good).
int show_file(Session& session, const std::string& path) {
    // Opening without blocking returns at once for a FIFO too, so the fstat below judges the very
    // descriptor that is then read, whatever the path names by that time.
    os::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // errno values are positive, so they stay apart from the 0 for success and the -1 for no
    // regular file.
    if (!file.valid()) return errno;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return -1;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0) {
            // A signal came before any byte was read, so nothing is lost by reading again.
            if (errno == EINTR) continue;
            return errno;
        }
        session.output().write(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

bool type_file(Session& session, const std::string& name) {
    Located file = locate(name);
    if (file.error != 0 || !file.exists) {
        session.faults().note(file.error, Access::read);
        session.report(texts::kFileNotFound, name);
        return false;
    }
    int error = show_file(session, file.path);
    // -1 is tested first because the test for != 0 below would take it for an errno.
    if (error < 0) {
        session.report(texts::kNotAFile, name);
        return false;
    }
    if (error != 0) {
        session.faults().note(error, Access::read);
        session.report(texts::error_message(error), name);
        return false;
    }
    return true;
}

}  // namespace

// A false from type_file becomes status 1, yet the names after it are still shown.
int builtin_type(Session& session, std::string_view tail) {
    return for_each_name(session, tail, type_file);
}

}  // namespace karvelon::interpreter
