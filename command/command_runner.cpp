#include "command/command_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "console/console.h"
#include "support/runtime_error.h"

namespace karvelon::command {

namespace {

// One pipe for one command: the read end stays with the tool, the write end
// goes to the interpreter only.
class ReportPipe {
  public:
    ReportPipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        // The interpreter inherits the write end; it marks it close-on-exec itself.
        fcntl(fds_[1], F_SETFD, 0);
    }
    ~ReportPipe() {
        close_write();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    ReportPipe(const ReportPipe&) = delete;
    ReportPipe& operator=(const ReportPipe&) = delete;

    int write_fd() const { return fds_[1]; }
    void close_write() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    // What the interpreter wrote before it ended. Non-blocking: a program that
    // kept the pipe open must not hold the tool.
    std::string drain() {
        std::string bytes;
        if (fds_[0] < 0) return bytes;
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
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
    int fds_[2] = {-1, -1};
};

class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The command gets the terminal itself, whatever the tool's own standard
    // streams are, and the default handling of every signal the tool changes.
    int prepare(int tty_fd) {
        int error = 0;
        for (int target = 0; target <= 2 && error == 0; ++target) {
            error = posix_spawn_file_actions_adddup2(&actions_, tty_fd, target);
        }
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGTTOU, SIGTTIN}) {
            sigaddset(&defaults, s);
        }
        sigset_t none;
        sigemptyset(&none);
        if (error == 0) error = posix_spawnattr_setsigdefault(&attributes_, &defaults);
        if (error == 0) error = posix_spawnattr_setsigmask(&attributes_, &none);
        if (error == 0) {
            error = posix_spawnattr_setflags(&attributes_,
                                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        }
        return error;
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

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

int wait_for(pid_t child, const console::Console& console) {
    bool forwarded = false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
        // Ending the tool ends the command first, so that nothing is left behind.
        if (auto signal = console.end_signal(); signal && !forwarded) {
            kill(child, *signal);
            forwarded = true;
        }
    }
    return status;
}

// The processes whose parent is this one, read from /proc.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The name in parentheses may hold spaces; the parent follows the state.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        // ") S 1234 ...": skip the state letter, then the parent's pid.
        if (close + 4 > line.size()) continue;
        const char* field = line.c_str() + close + 4;
        char* field_end = nullptr;
        const long parent = std::strtol(field, &field_end, 10);
        if (field_end != field && parent == self) children.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}

void reap_exited_children() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// An interpreter killed by a signal leaves its program running; as the
// subreaper the tool has it now, and nothing may outlive the command.
void end_left_behind() {
    for (int round = 0; round < 16; ++round) {
        reap_exited_children();
        const std::vector<pid_t> children = own_children();
        if (children.empty()) return;
        for (const pid_t child : children) kill(child, SIGKILL);
        for (const pid_t child : children) waitpid(child, nullptr, 0);
    }
}

}  // namespace

CommandRunner::CommandRunner(console::Console& console, std::vector<std::string> environment)
    : console_(console), environment_(std::move(environment)) {
    // Orphans of the interpreter come to the tool instead of to init.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void CommandRunner::run_command(std::string_view command_text) {
    const std::optional<std::string> comspec = find_comspec(environment_);
    if (!comspec) throw RuntimeError{5};
    const std::optional<std::string> argument = interpreter_argument(command_text);

    ReportPipe report;
    std::vector<std::string> environment = environment_;
    if (report.write_fd() >= 0) {
        environment.push_back(std::string(kReportVariable) + "=" +
                              std::to_string(report.write_fd()));
    }
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = *comspec;
    std::string argument_storage = argument.value_or("");
    std::vector<char*> argv = {path.data()};
    if (argument) argv.push_back(argument_storage.data());
    argv.push_back(nullptr);

    console_.hand_over();
    // The interpreter and its command get what the tool does not need.
    malloc_trim(0);
    SpawnSetup setup;
    pid_t child = -1;
    int start_error = setup.prepare(console_.tty_fd());
    if (start_error == 0) {
        start_error = posix_spawn(&child, path.c_str(), setup.actions(), setup.attributes(),
                                  argv.data(), envp.data());
    }
    report.close_write();
    int status = 0;
    if (start_error == 0) status = wait_for(child, console_);
    if (start_error == 0 && WIFSIGNALED(status)) {
        end_left_behind();
    } else {
        reap_exited_children();
    }
    take_back_foreground(console_.tty_fd());
    console_.take_back();

    last_status_ = start_error == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const InterpreterReport reported = parse_report(report.drain());
    if (reported.directory) {
        // A directory that cannot be entered leaves the tool where it was.
        [[maybe_unused]] const int ignored = ::chdir(reported.directory->c_str());
    }
    if (auto signal = console_.end_signal()) throw console::EndSignal{*signal};
    if (reported.fault) throw RuntimeError{device_failure_error(*reported.fault)};
    if (start_error != 0) {
        throw RuntimeError{start_failure_error(start_error, directory_of_missing(path))};
    }
}

}  // namespace karvelon::command
