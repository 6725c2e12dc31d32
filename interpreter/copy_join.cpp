/*
 * Joins files into one target, or sends them to a device. Both paths turn typed names into regular
 * files through files_of, move bytes with append_file and end in finish, which prints the count.
 * copy_joined first settles its sources, the target, its read-only state and the operator's
 * consent. Only then does it fill an unnamed file, set its mode and put it in the target's place,
 * so a return before that last step leaves the target as it was. copy_to_device has no such step:
 * what has reached the terminal stays there.
 */
#include "interpreter/copy_join.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dosname/dos_name.h"
#include "dosname/lookup.h"
#include "dosname/safe_name.h"
#include "dosname/wildcard.h"
#include "interpreter/file_in_place.h"
#include "interpreter/file_system.h"
#include "interpreter/question.h"
#include "interpreter/texts.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

// The regular files that one typed source means, in listing order.
std::vector<Match> files_of(const std::string& typed) {
    std::vector<Match> files;
    Expansion expansion =
        dosname::has_wildcards(typed) ? expand(typed) : expand_name(typed, locate(typed));
    // A failed lookup looks the same as no match: callers see an empty list and report the file as
    // not found.
    if (expansion.error != 0) return files;
    expansion.for_each(Detail::status, [&files](Match& match) {
        if (S_ISREG(match.info.st_mode)) files.push_back(match);
        return true;
    });
    return files;
}

// Appends the file's bytes to fd; the error number and whether it was a
// read or a write, or 0.
int append_file(const std::string& path, int fd, Access& access) {
    access = Access::read;
    os::UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) return errno;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // Changed around the write, so that on return access names the side that failed.
        access = Access::write;
        if (const int error =
                os::write_all(fd, std::string_view(buffer, static_cast<std::size_t>(got)))) {
            return error;
        }
        access = Access::read;
    }
}

int finish(Session& session, int copied, int status) {
    session.output().line(std::to_string(copied) + std::string(texts::kCopiedSuffix));
    return status;
}

// Inode numbers are unique only within one file system, hence the device too; two spellings or
// hard links of one file compare equal.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

mode_t current_umask() {
    // The umask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

int copy_joined(Session& session, std::span<const std::string> sources, std::string target,
                bool& replace_all) {
    std::vector<Match> files;
    for (const std::string& source : sources) {
        std::vector<Match> found = files_of(source);
        // One source without files ends the whole join before anything is opened for writing.
        if (found.empty()) {
            session.report(texts::kFileNotFound, source);
            return finish(session, 0, 1);
        }
        files.insert(files.end(), found.begin(), found.end());
    }
    // Each source gave at least one file, so front() is valid as long as sources is not empty.
    if (target.empty()) target = files.front().shown;
    if (dosname::has_wildcards(target)) {
        session.report(texts::kInvalidName, target);
        return finish(session, 0, 1);
    }
    Located destination = locate(target);
    if (destination.exists && S_ISDIR(destination.info.st_mode)) {
        std::string inside = target;
        if (!inside.ends_with('\\')) inside.push_back('\\');
        // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
        inside += files.front().path.substr(files.front().path.rfind('/') + 1);
        target = inside;
        destination = locate(target);
    }
    if (destination.error != 0) {
        session.faults().note(destination.error, Access::read);
        session.report(texts::kInvalidDirectory, target);
        return finish(session, 0, 1);
    }
    if (destination.exists) {
        if (!S_ISREG(destination.info.st_mode)) {
            session.report(texts::kNotAFile, target);
            return finish(session, 0, 1);
        }
        if (dosname::is_read_only(destination.info)) {
            session.report(texts::kAccessDenied, target);
            return finish(session, 0, 1);
        }
        // Into the first source is what "copy a+b" asks for; any other file
        // of that name is the operator's to give up.
        const bool into_first = same_file(destination.info, files.front().info);
        if (!into_first && !replace_all) {
            std::optional<char> answer =
                ask(session, dosname::safe_name(target) + std::string(texts::kOverwriteSuffix));
            // This is the caller's flag, so a yes to all holds beyond this call. No answer at all
            // equals neither letter and counts as a refusal.
            if (answer == 'A') replace_all = true;
            if (answer != 'J' && answer != 'A') {
                session.report(texts::kNotOverwritten, target);
                return finish(session, 0, 1);
            }
        }
    }
    const std::size_t slash = destination.path.rfind('/');
    // The unnamed file must lie on the target's file system, because a link cannot cross to
    // another.
    const std::string directory =
        slash == std::string::npos ? "." : destination.path.substr(0, slash + 1);
    // A replaced file keeps its own mode; a new one takes the first source's, so 0666 under umask
    // 022 gives 0644.
    const mode_t mode = destination.exists ? destination.info.st_mode & 07777
                                           : files.front().info.st_mode & 0777 & ~current_umask();
    os::UniqueFd out(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (!out.valid()) {
        session.faults().note(errno, Access::write);
        session.report(texts::error_message(errno), target);
        return finish(session, 0, 1);
    }
    for (const Match& file : files) {
        // The target among the later sources: its old content is read, as
        // it is still in place.
        Access access = Access::read;
        // Returning closes out, and an unnamed file goes with its last descriptor.
        if (const int error = append_file(file.path, out.get(), access)) {
            session.faults().note(error, access);
            session.report(texts::error_message(error), file.shown);
            return finish(session, 0, 1);
        }
        session.output().line(dosname::safe_name(file.shown));
    }
    // open took the umask off the mode: an existing 0664 under 022 came out as 0644 and is set
    // right here, before the file has a name.
    int error = ::fchmod(out.get(), mode) == 0 ? 0 : errno;
    if (error == 0) error = put_in_place(out.get(), destination.path);
    if (error != 0) {
        session.faults().note(error, Access::write);
        session.report(texts::error_message(error), target);
        return finish(session, 0, 1);
    }
    // The count is of targets, so three joined sources still give 1.
    return finish(session, 1, 0);
}

int copy_to_device(Session& session, const std::string& source, Device device,
                   std::string_view typed_device) {
    if (device == Device::printer || device == Device::serial) {
        const std::size_t slash = typed_device.find_last_of("\\/:");
        session.report(texts::kDeviceNotReady, slash == std::string_view::npos
                                                   ? typed_device
                                                   : typed_device.substr(slash + 1));
        return finish(session, 0, 1);
    }
    std::vector<Match> files = files_of(source);
    if (files.empty()) {
        session.report(texts::kFileNotFound, source);
        return finish(session, 0, 1);
    }
    int copied = 0;
    int status = 0;
    for (const Match& file : files) {
        session.output().line(dosname::safe_name(file.shown));
        // Any other device gets no bytes: its files are listed and counted without being opened.
        if (device == Device::console) {
            // append_file writes straight to the descriptor; without the flush, output still held
            // by the session could appear after the file's bytes.
            session.output().flush();
            Access access = Access::read;
            if (const int error = append_file(file.path, STDOUT_FILENO, access)) {
                session.faults().note(error, access);
                session.report(texts::error_message(error), file.shown);
                status = 1;
                continue;
            }
        }
        ++copied;
    }
    return finish(session, copied, status);
}

}  // namespace karvelon::interpreter
