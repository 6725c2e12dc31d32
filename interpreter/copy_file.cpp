#include "interpreter/copy_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/held_signals.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

constexpr mode_t kPermissionBits = 0777;

CopyResult failed(Access access) {
    return {errno, access, false};
}

mode_t current_umask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the unnamed file fd the name target.
int link_into_place(int fd, const std::string& target) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // Linking by descriptor needs a privilege; through /proc it does not.
    if (errno != ENOENT && errno != EPERM) return errno;
    std::string by_name = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, by_name.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    return errno;
}

// Gives fd a free hidden name in directory (empty, or ending in "/"), found by
// trying: linking never takes a name that exists.
int link_under_temporary_name(int fd, const std::string& directory, std::string& name) {
    for (unsigned attempt = 0;; ++attempt) {
        name = directory + ".karvelon-copy-" + std::to_string(::getpid()) + "-" +
               std::to_string(attempt);
        const int error = link_into_place(fd, name);
        if (error != EEXIST || attempt == 100) return error;
    }
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

CopyResult copy_file(const std::string& source, const struct stat& info, const std::string& target,
                     bool replace) {
    // Without blocking and checked once open: a FIFO or device put in the
    // file's place since it was looked at is neither waited for nor read.
    os::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) return failed(Access::read);
    struct stat opened {};
    if (::fstat(in.get(), &opened) != 0) return failed(Access::read);
    if (!S_ISREG(opened.st_mode) || !same_file(opened, info)) return {0, Access::read, true};

    std::size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    mode_t mode = info.st_mode & kPermissionBits & ~current_umask();
    os::UniqueFd out(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!out.valid()) {
        // Old kernels and some file systems know no unnamed files.
        if (errno == EISDIR || errno == EOPNOTSUPP) return {EOPNOTSUPP, Access::write, false};
        return failed(Access::write);
    }

    char buffer[128 * 1024];
    for (;;) {
        ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(Access::read);
        }
        if (got == 0) break;
        const std::string_view piece(buffer, static_cast<std::size_t>(got));
        if (const int error = os::write_all(out.get(), piece); error != 0) {
            return {error, Access::write, false};
        }
    }
    // The umask was applied at creation; this makes the mode exact, also
    // where a default ACL of the directory would have widened it.
    if (::fchmod(out.get(), mode) != 0) return failed(Access::write);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (::futimens(out.get(), times) != 0) return failed(Access::write);

    // Every signal that can be held is held while the copy gets its name, so
    // that a whole copy under a temporary name is all that SIGKILL can leave;
    // the held ones arrive once this goes.
    const os::HeldSignals held;
    if (!replace) {
        // Linking fails on a name that is taken: nothing is replaced unasked.
        if (int error = link_into_place(out.get(), target)) return {error, Access::write, false};
        if (!out.close()) return failed(Access::write);
        return {};
    }
    // Replaced in one step: the whole copy is linked in under a hidden name
    // beside the target and renamed over it, so that the target's name always
    // holds the old file or the new one, also after a power cut.
    std::string temporary;
    const std::string beside = slash == std::string::npos ? std::string() : directory;
    if (int error = link_under_temporary_name(out.get(), beside, temporary)) {
        return {error, Access::write, false};
    }
    if (!out.close() || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return {error, Access::write, false};
    }
    return {};
}

}  // namespace karvelon::interpreter
