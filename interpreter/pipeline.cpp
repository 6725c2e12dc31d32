/*
 * Runs the stages of a line one after another, not side by side. For each stage run_pipeline opens
 * its input and output, points the interpreter's own standard streams at them, runs the command
 * and puts the streams back. Between stages the output rests in an unnamed file that handed_on
 * carries forward. open_input and open_output report their own failures and return nothing, which
 * ends the whole line with status 1, though earlier stages have already run.
 */
#include "interpreter/pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "dosname/lookup.h"
#include "dosname/safe_name.h"
#include "interpreter/file_in_place.h"
#include "interpreter/file_system.h"
#include "interpreter/question.h"
#include "interpreter/redirection.h"
#include "interpreter/texts.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

// One of the interpreter's own standard streams pointed elsewhere for as
// long as this lives, for its commands and the programs they start alike.
class StreamSwap {
  public:
    StreamSwap(int stream, int replacement) : stream_(stream) {
        // The copy is numbered 10 or higher, clear of the standard streams, and closes on exec, so
        // programs started meanwhile do not inherit it. It is taken first because dup2 closes what
        // stream referred to.
        saved_ = os::UniqueFd(::fcntl(stream, F_DUPFD_CLOEXEC, 10));
        if (saved_.valid()) ::dup2(replacement, stream);
    }
    StreamSwap(const StreamSwap&) = delete;
    StreamSwap& operator=(const StreamSwap&) = delete;
    ~StreamSwap() {
        if (saved_.valid()) ::dup2(saved_.get(), stream_);
    }

  private:
    int stream_;
    os::UniqueFd saved_;
};

// Where a stage's output goes. An existing file gets its new content in an
// unnamed file beside it, named in its place at the end.
struct OutputTarget {
    os::UniqueFd fd;  // not valid: the output stays where it is (CON)
    // The path that the unnamed file in fd takes over; empty when nothing is to be put in place,
    // as for a new file or NUL.
    std::string replaces;
};

std::string_view device_name(std::string_view typed) {
    const std::size_t slash = typed.find_last_of("\\/:");
    return slash == std::string_view::npos ? typed : typed.substr(slash + 1);
}

bool refuse_device(Session& session, Device device, std::string_view typed) {
    if (device != Device::printer && device != Device::serial) return false;
    session.report(texts::kDeviceNotReady, device_name(typed));
    return true;
}

os::UniqueFd open_null(int flags) {
    return os::UniqueFd(::open("/dev/null", flags | O_CLOEXEC));
}

// An unnamed file for what one stage of a pipe hands to the next.
os::UniqueFd pipe_file() {
    const char* directory = std::getenv("TMPDIR");
    if (directory == nullptr || *directory == '\0') directory = "/tmp";
    os::UniqueFd fd(::open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.valid()) return fd;
    // Not every file system supports O_TMPFILE. The fallback makes a named file, with mkostemp
    // filling in the X's, and unlinks it at once; the open descriptor keeps the content until it
    // is closed.
    std::string name = std::string(directory) + "/karvelon-pipe-XXXXXX";
    fd = os::UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.valid()) ::unlink(name.c_str());
    return fd;
}

std::optional<os::UniqueFd> open_input(Session& session, const std::string& typed) {
    const Device device = device_of(typed);
    if (refuse_device(session, device, typed)) return std::nullopt;
    // An invalid descriptor is a success here: run_pipeline then swaps nothing and the command
    // reads the interpreter's own standard input. Only nullopt means failure.
    if (device == Device::console) return os::UniqueFd();
    if (device == Device::null) return open_null(O_RDONLY);
    Located file = locate(typed);
    if (file.error != 0 || !file.exists) {
        session.faults().note(file.error, Access::read);
        session.report(texts::kFileNotFound, typed);
        return std::nullopt;
    }
    // Checked before the open, since opening a FIFO for reading would wait for a writer.
    if (!S_ISREG(file.info.st_mode)) {
        session.report(texts::kNotAFile, typed);
        return std::nullopt;
    }
    os::UniqueFd fd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        session.faults().note(errno, Access::read);
        session.report(texts::error_message(errno), typed);
        return std::nullopt;
    }
    return fd;
}

// The old content, for ">>" onto a file that is being replaced.
int copy_content(const std::string& path, int to) {
    os::UniqueFd from(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!from.valid()) return errno;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (const int error =
                os::write_all(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
            return error;
        }
    }
}

std::optional<OutputTarget> open_output(Session& session, const std::string& typed, bool append) {
    const Device device = device_of(typed);
    if (refuse_device(session, device, typed)) return std::nullopt;
    if (device == Device::console) return OutputTarget{};
    if (device == Device::null) return OutputTarget{open_null(O_WRONLY), {}};
    Located file = locate(typed);
    if (file.error != 0) {
        session.faults().note(file.error, Access::write);
        session.report(texts::error_message(file.error), typed);
        return std::nullopt;
    }
    if (!file.exists) {
        // O_EXCL makes this fail if the file appeared since locate looked, instead of writing over
        // it without the question.
        os::UniqueFd fd(
            ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.valid()) {
            session.faults().note(errno, Access::write);
            session.report(texts::error_message(errno), typed);
            return std::nullopt;
        }
        return OutputTarget{std::move(fd), {}};
    }
    // Read-only by its mode, whoever we run as: root may write anything.
    if (S_ISDIR(file.info.st_mode) || dosname::is_read_only(file.info)) {
        session.report(texts::kAccessDenied, typed);
        return std::nullopt;
    }
    if (!S_ISREG(file.info.st_mode)) {
        session.report(texts::kNotAFile, typed);
        return std::nullopt;
    }
    if (!append) {
        std::optional<char> answer =
            ask(session, dosname::safe_name(typed) + std::string(texts::kOverwriteSuffix));
        // A missing answer is unequal to both letters, so it counts as a refusal.
        if (answer != 'J' && answer != 'A') {
            session.report(texts::kNotOverwritten, typed);
            return std::nullopt;
        }
    }
    const std::size_t slash = file.path.rfind('/');
    // The unnamed file has to be on its target's file system, since a link cannot cross to
    // another. "docs/a.txt" gives "docs/", a bare "a.txt" gives ".".
    const std::string directory = slash == std::string::npos ? "." : file.path.substr(0, slash + 1);
    os::UniqueFd fd(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    int error = fd.valid() ? 0 : errno;
    // The copy leaves the offset at its end, so the command's output follows on: after 100 old
    // bytes it starts at byte 100.
    if (error == 0 && append) error = copy_content(file.path, fd.get());
    // Replaces the 0600 from the open with the old file's permission bits; the mask drops the file
    // type, so 0100644 becomes 0644.
    if (error == 0 && ::fchmod(fd.get(), file.info.st_mode & 07777) != 0) error = errno;
    if (error != 0) {
        session.faults().note(error, Access::write);
        session.report(texts::error_message(error), typed);
        return std::nullopt;
    }
    return OutputTarget{std::move(fd), file.path};
}

}  // namespace

int run_pipeline(Session& session, std::string_view line) {
    std::optional<std::vector<Stage>> stages = split_pipeline(line);
    if (!stages) {
        session.report(texts::kSyntaxError, {});
        return 1;
    }
    os::UniqueFd handed_on;  // the previous stage's output, for the next stage's input
    int status = 0;
    for (std::size_t i = 0; i < stages->size(); ++i) {
        const Stage& stage = (*stages)[i];
        const bool last = i + 1 == stages->size();
        os::UniqueFd input = std::exchange(handed_on, os::UniqueFd());
        // The previous stage wrote through a duplicate of this descriptor, which shares its
        // offset. Without the rewind the next command would start at the end of the data and read
        // nothing.
        if (input.valid()) ::lseek(input.get(), 0, SEEK_SET);
        if (stage.input) {
            std::optional<os::UniqueFd> opened = open_input(session, *stage.input);
            if (!opened) return 1;
            // An explicit "<" wins over the pipe, and what the previous stage wrote is dropped.
            input = std::move(*opened);
        }
        OutputTarget output;
        if (stage.output) {
            std::optional<OutputTarget> opened = open_output(session, *stage.output, stage.append);
            if (!opened) return 1;
            output = std::move(*opened);
        }
        if (!last) {
            // Made even when this stage has its own ">". The file then stays empty, so in "a > f |
            // b" command b meets the end of input at once.
            handed_on = pipe_file();
            if (!handed_on.valid()) {
                session.report(texts::error_message(errno), {});
                return 1;
            }
        }
        // Text buffered so far belongs to the old standard output and must leave before the swap.
        // Likewise, the flush after the command has to come before the streams go back.
        session.output().flush();
        {
            std::optional<StreamSwap> in;
            std::optional<StreamSwap> out;
            if (input.valid()) in.emplace(STDIN_FILENO, input.get());
            if (output.fd.valid()) {
                out.emplace(STDOUT_FILENO, output.fd.get());
            } else if (!last) {
                out.emplace(STDOUT_FILENO, handed_on.get());
            }
            status = session.run_command(stage.command);
            session.output().flush();
        }
        // Done whatever status the command returned, and before the check for ending, so that a
        // line that ends the session still gets its file replaced.
        if (!output.replaces.empty()) {
            if (const int error = put_in_place(output.fd.get(), output.replaces)) {
                session.faults().note(error, Access::write);
                session.report(texts::error_message(error), *stage.output);
                return 1;
            }
        }
        if (session.ending()) break;
    }
    return status;
}

}  // namespace karvelon::interpreter
