// more [bestand...], opdracht | more, more < bestand
//
// Shows its input, or the files named, one screen at a time: after a full
// screen "-- Meer --" waits for any key. Ctrl-C there stops it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/pager.h"
#include "interpreter/texts.h"
#include "os/unique_fd.h"

namespace karvelon::interpreter {

namespace {

// Pages everything fd holds; the error number, or 0.
int page(Pager& pager, int fd) {
    // Holds the bytes after the last newline seen, since a read can end in the middle of a line.
    // With "ab\ncd" read first, "ab" is shown and "cd" stays; a next read of "e\n" then makes the
    // line "cde".
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            std::string_view line(pending.data() + start, end - start);
            if (line.ends_with('\r')) line.remove_suffix(1);
            // A stop by the user is no read error, so it gives 0 too; the caller tells the two
            // apart with pager.stopped().
            if (!pager.line(line)) return 0;
            start = end + 1;
        }
        pending.erase(0, start);
    }
    // The last line may have no newline after it and would otherwise be lost.
    if (!pending.empty()) pager.line(pending);
    return 0;
}

}  // namespace

int builtin_more(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    // One pager serves all the files, so a stop in one of them also ends the loop over the names.
    Pager pager(session, texts::kMore);
    if (arguments.words.empty()) {
        const int error = page(pager, STDIN_FILENO);
        return error == 0 ? 0 : 1;
    }
    int status = 0;
    for (const std::string& name : arguments.words) {
        Located file = locate(name);
        if (file.error != 0 || !file.exists) {
            session.report(texts::kFileNotFound, name);
            status = 1;
            continue;
        }
        // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; the type is then
        // checked on the open descriptor, so what is checked is what is read.
        os::UniqueFd fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat info {};
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            session.report(fd.valid() ? texts::kNotAFile : texts::error_message(errno), name);
            status = 1;
            continue;
        }
        if (page(pager, fd.get()) != 0) status = 1;
        if (pager.stopped()) break;
    }
    return status;
}

}  // namespace karvelon::interpreter
