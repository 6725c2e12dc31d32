#include "command/command_runner.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "command/command_line.h"
#include "command/logical_directory.h"
#include "console/console.h"
#include "os/process_table.h"
#include "os/report_records.h"
#include "os/spawn.h"
#include "os/unique_fd.h"

namespace karvelon::command {

namespace {

// One pipe for one command: the read end stays with the tool, the write end
// goes to the interpreter only.
class ReportPipe {
  public:
    ReportPipe() {
        int fds[2] = {-1, -1};
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = errno;
            return;
        }
        read_end_.reset(fds[0]);
        write_end_.reset(fds[1]);
        // The interpreter inherits the write end; it marks it close-on-exec itself.
        fcntl(write_end_.get(), F_SETFD, 0);
    }

    // The error number with which the pipe could not be made, 0 when it was.
    int error() const { return error_; }
    int write_fd() const { return write_end_.get(); }
    void close_write() { write_end_.reset(); }
    // What the interpreter wrote before it ended. Non-blocking: a program that
    // kept the pipe open must not hold the tool.
    std::string drain() {
        std::string bytes;
        if (!read_end_.valid()) return bytes;
        fcntl(read_end_.get(), F_SETFL, O_NONBLOCK);
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(read_end_.get(), buffer, sizeof buffer);
            if (n > 0) {
                bytes.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        return bytes;
    }

  private:
    // Declared in this order so that the write end closes first.
    os::UniqueFd read_end_;
    os::UniqueFd write_end_;
    int error_ = 0;
};

// Starts the interpreter. The command gets the terminal itself, whatever the
// tool's own standard streams are, and the default handling of every signal
// the tool changes.
int spawn_interpreter(pid_t& child, const std::string& path, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, int tty_fd) {
    os::SpawnFileActions actions;
    for (int target = 0; target <= 2; ++target) actions.duplicate(tty_fd, target);
    os::SpawnAttributes attributes;
    os::set_fresh_signals(attributes,
                          {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGTTOU, SIGTTIN});
    return os::spawn(child, path, argv, &environment, attributes, &actions);
}

bool directory_of_missing(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    return ::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

// The terminal's foreground group back to the tool, if the command took it.
void take_back_foreground(int tty_fd) {
    const pid_t own = getpgrp();
    if (tcgetpgrp(tty_fd) == own) return;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &previous);
    tcsetpgrp(tty_fd, own);
    sigaction(SIGTTOU, &previous, nullptr);
}

void reap_exited_children() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Everything that descends from the tool: the interpreter, its programs and,
// since the tool is their subreaper, the orphans of any of them.
std::vector<pid_t> everything_started() {
    return os::descendants(getpid(), os::read_process_table());
}

void signal_everything_started(int signal) {
    for (const pid_t pid : everything_started()) kill(pid, signal);
}

// Kills what is left until nothing is; what a killed process started comes to
// the tool as an orphan and is found in the next round.
void kill_everything_started() {
    constexpr timespec kRoundPause{0, 5'000'000};
    for (int round = 0; round < 400; ++round) {
        reap_exited_children();
        const std::vector<pid_t> left = everything_started();
        if (left.empty()) return;
        for (const pid_t pid : left) kill(pid, SIGKILL);
        reap_exited_children();
        nanosleep(&kRoundPause, nullptr);
    }
}

// How long the command may take to end after the tool has passed an ending
// signal on, before it is killed.
constexpr auto kGraceTime = std::chrono::seconds(2);

// Waits for the interpreter. When the tool is to end meanwhile, the command
// and everything it started end first, so that nothing runs on after the tool.
int wait_for(pid_t child, const console::Console& console) {
    using clock = std::chrono::steady_clock;
    // A descriptor that becomes readable when the process has ended.
    const os::UniqueFd handle(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    std::optional<clock::time_point> deadline;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (auto signal = console.end_signal(); signal && !deadline) {
            // A hang-up is passed on as itself; every other ending as a request to end.
            signal_everything_started(*signal == SIGHUP ? SIGHUP : SIGTERM);
            deadline = clock::now() + kGraceTime;
        }
        if (deadline && clock::now() >= *deadline) {
            kill_everything_started();
            continue;
        }
        if (handle.get() < 0) {
            // No process descriptor (an old kernel, no descriptor left): a
            // plain wait, which an arriving signal interrupts.
            if (deadline) {
                constexpr timespec kPause{0, 10'000'000};
                nanosleep(&kPause, nullptr);
            } else if (waitpid(child, &status, 0) == child) {
                return status;
            }
            continue;
        }
        pollfd fds[2] = {{handle.get(), POLLIN, 0}, {console.wake_fd(), POLLIN, 0}};
        // Once the ending has begun only the command's end or the deadline counts.
        const nfds_t count = deadline || console.wake_fd() < 0 ? 1 : 2;
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - clock::now());
            timeout = static_cast<int>(std::max<long>(left.count(), 0) + 1);
        }
        ::poll(fds, count, timeout);
    }
}

}  // namespace

CommandRunner::CommandRunner(console::Console& console, std::vector<std::string> environment)
    : console_(console),
      environment_(std::move(environment)),
      current_directory_(starting_directory(environment_)) {
    // Orphans of the interpreter come to the tool instead of to init.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void CommandRunner::run_command(std::string_view command_text) {
    const std::optional<std::string> comspec = find_comspec(environment_);
    if (!comspec) throw RuntimeError{5};
    const std::optional<std::string> argument = interpreter_argument(command_text);

    // Without the report channel the directory a command leaves would be lost,
    // and the next command would run in the wrong place: nothing is started.
    ReportPipe report;
    if (report.error() != 0) throw RuntimeError{start_failure_error(report.error(), false)};
    const std::vector<std::string> environment =
        with_entry(with_entry(environment_, "PWD", current_directory_), os::kReportVariable,
                   std::to_string(report.write_fd()));
    const std::string& path = *comspec;
    std::vector<std::string> argv = {path};
    if (argument) argv.push_back(*argument);

    console_.hand_over();
    // The interpreter and its command get what the tool does not need.
    malloc_trim(0);
    pid_t child = -1;
    const int start_error = spawn_interpreter(child, path, argv, environment, console_.tty_fd());
    report.close_write();
    int status = 0;
    if (start_error == 0) status = wait_for(child, console_);
    // An interpreter killed by a signal leaves its programs running, and an
    // ending tool leaves nothing: as the subreaper the tool has them now.
    if (start_error == 0 && (WIFSIGNALED(status) || console_.end_signal())) {
        kill_everything_started();
    } else {
        reap_exited_children();
    }
    take_back_foreground(console_.tty_fd());
    console_.take_back();

    last_status_ = start_error == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const os::InterpreterReport reported = os::parse_report(report.drain());
    if (reported.directory && is_logical_path(*reported.directory) &&
        ::chdir(reported.directory->c_str()) == 0) {
        // A directory that cannot be entered leaves the tool where it was.
        current_directory_ = without_extra_slashes(*reported.directory);
    }
    if (auto signal = console_.end_signal()) throw console::EndSignal{*signal};
    if (reported.fault) throw RuntimeError{device_failure_error(*reported.fault)};
    if (start_error != 0) {
        throw RuntimeError{start_failure_error(start_error, directory_of_missing(path))};
    }
}

}  // namespace karvelon::command
