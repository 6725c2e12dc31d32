/*
 * Starts a program with posix_spawn, feeds its standard input and collects what it writes until
 * its pipes close or its time is up. The RunningProcess constructor makes the pipes, describes the
 * child's descriptors, signals and group through two small owning wrappers, spawns, and keeps the
 * parent's pipe ends. finish() then polls those ends in one loop and reaps the child, and the
 * destructor kills and reaps a child that finish() did not. ProcessResult decodes the wait status
 * and the report bytes. The environment helpers work on plain "NAME=value" lists and are used when
 * a child's environment is put together.
 */
#include "tests/harness/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "tests/harness/built_programs.h"

extern char** environ;

namespace karvelon::process {

namespace {

constexpr int kReportChildFd = 3;

// The error number is a parameter because the posix_spawn family returns it, while the other calls
// here leave it in errno.
[[noreturn]] void fail(const char* what, int error) {
    throw std::system_error(error, std::generic_category(), what);
}

// Each pipe end kept at 10 or above, so that placing the child's 0 to 3
// never lands on one of them; all are closed on exec.
struct Pipe {
    // -1 stands for no descriptor; the constructor relies on it when no report channel was asked
    // for.
    int read_end = -1;
    int write_end = -1;
};
Pipe make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe2", errno);
    Pipe pipe;
    // F_DUPFD_CLOEXEC takes the lowest free number from 10 up, so ends 3 and 4 become, say, 10 and
    // 11. The low originals are then closed.
    pipe.read_end = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
    pipe.write_end = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    ::close(ends[0]);
    ::close(ends[1]);
    if (pipe.read_end < 0 || pipe.write_end < 0) fail("fcntl", errno);
    return pipe;
}

// Setting -1 makes a second call harmless and also takes the descriptor out of the loop in
// finish(), as poll skips negative descriptors.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Owns the list of steps the child carries out, in the order added, before it becomes the program.
// It must live until posix_spawn has returned, and a copy would destroy the same list twice.
class FileActions {
  public:
    FileActions() { check(posix_spawn_file_actions_init(&actions_), "file_actions_init"); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    // The copy made by dup2 does not carry close-on-exec, so 0 to 3 stay open in the program while
    // the pipe ends they came from close.
    void dup2(int from, int to) {
        check(posix_spawn_file_actions_adddup2(&actions_, from, to), "adddup2");
    }
    // Changes the directory in the child only; a relative argv[0] is therefore looked up from the
    // new directory.
    void chdir(const std::filesystem::path& path) {
        check(posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()), "addchdir");
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    static void check(int error, const char* what) {
        if (error != 0) fail(what, error);
    }
    posix_spawn_file_actions_t actions_{};
};

// Signal state and process group for the child. Ignored and blocked signals survive an exec, so
// without the reset the program would inherit whatever the test runner, or a finish() that is
// ignoring SIGPIPE, had set.
class Attributes {
  public:
    Attributes(bool own_group, bool own_session) {
        check(posix_spawnattr_init(&attributes_), "spawnattr_init");
        sigset_t defaults;
        sigset_t none;
        sigemptyset(&defaults);
        sigemptyset(&none);
        for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) {
            sigaddset(&defaults, signal_number);
        }
        check(posix_spawnattr_setsigdefault(&attributes_, &defaults), "setsigdefault");
        check(posix_spawnattr_setsigmask(&attributes_, &none), "setsigmask");
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        // A session wins over a group: the leader of a new session already leads a new group, so
        // asking for both needs only SETSID.
        if (own_session) {
            flags |= POSIX_SPAWN_SETSID;
        } else if (own_group) {
            flags |= POSIX_SPAWN_SETPGROUP;
            // Group 0 means a new group whose number is the child's own pid, which is what makes a
            // kill of -pid_ reach it.
            check(posix_spawnattr_setpgroup(&attributes_, 0), "setpgroup");
        }
        // posix_spawn looks at the values set above only when their flag is given here.
        check(posix_spawnattr_setflags(&attributes_, flags), "setflags");
    }
    ~Attributes() { posix_spawnattr_destroy(&attributes_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    static void check(int error, const char* what) {
        if (error != 0) fail(what, error);
    }
    posix_spawnattr_t attributes_{};
};

}  // namespace

RunningProcess::RunningProcess(const ProcessOptions& options) : input_(options.input) {
    if (options.argv.empty()) throw std::invalid_argument("no program");
    Pipe output = make_pipe();
    Pipe input = make_pipe();
    Pipe report;
    std::vector<std::string> environment = options.environment;
    FileActions actions;
    actions.dup2(input.read_end, STDIN_FILENO);
    actions.dup2(output.write_end, STDOUT_FILENO);
    actions.dup2(output.write_end, STDERR_FILENO);
    if (options.report_channel) {
        report = make_pipe();
        actions.dup2(report.write_end, kReportChildFd);
        environment = with_variable(std::move(environment), "KARVELON_REPORT_FD",
                                    std::to_string(kReportChildFd));
    }
    if (!options.working_directory.empty()) actions.chdir(options.working_directory);
    Attributes attributes(options.own_process_group, options.own_session);
    // Either option makes the child a group leader, so in both cases the group's number is pid_.
    group_ = options.own_process_group || options.own_session;

    // The pointer arrays point into these copies, which must neither change nor go before
    // posix_spawn returns. Both arrays end with a null pointer.
    std::vector<std::string> argv_strings = options.argv;
    std::vector<char*> argv;
    argv.reserve(argv_strings.size() + 1);
    for (std::string& word : argv_strings) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int error =
        ::posix_spawn(&pid_, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
    ::close(input.read_end);
    ::close(output.write_end);
    // The parent lets go of the child's ends at once. With a write end still open here, read would
    // not report end of file and finish() would run to its deadline.
    if (report.write_end >= 0) ::close(report.write_end);
    output_fd_ = output.read_end;
    report_fd_ = report.read_end;
    input_fd_ = input.write_end;
    // The destructor does not run for a constructor that throws, so the parent's ends are closed
    // by hand.
    if (error != 0) {
        close_fd(output_fd_);
        close_fd(report_fd_);
        close_fd(input_fd_);
        fail("posix_spawn", error);
    }
    ::fcntl(input_fd_, F_SETFL, O_NONBLOCK);
    // With nothing to send, the child sees end of file on its first read.
    if (input_.empty()) close_fd(input_fd_);
    // Time counts from the start of the program, so what a caller does between construction and
    // finish() uses it up too.
    deadline_ = std::chrono::steady_clock::now() + options.timeout;
}

// Also covers a finish() that threw, as finished_ is then still false. The wait after the kill
// keeps a zombie from staying behind.
RunningProcess::~RunningProcess() {
    if (!finished_ && pid_ > 0) {
        ::kill(group_ ? -pid_ : pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    close_fd(output_fd_);
    close_fd(report_fd_);
    close_fd(input_fd_);
}

// Call it once, as it reaps the child. The loop ends when both output and report are closed, which
// takes every process holding a write end, including those the program started.
ProcessResult RunningProcess::finish() {
    ProcessResult result;
    // A program that ignores its input must not block us on a full pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t input_done = 0;
    while (output_fd_ >= 0 || report_fd_ >= 0) {
        // The cast cuts off fractions: 0.4 ms left becomes 0 and counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(group_ ? -pid_ : pid_, SIGKILL);
            break;
        }
        // The slots are fixed: 0 output, 1 report, 2 input. A poll that runs out of time leaves
        // all revents at 0, and the next round finds the deadline passed.
        pollfd fds[3] = {{output_fd_, POLLIN, 0}, {report_fd_, POLLIN, 0}, {input_fd_, POLLOUT, 0}};
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            fail("poll", errno);
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // Not only POLLIN counts: a hangup must reach read too, since its result of 0 is what
            // closes the descriptor.
            if (fds[i].revents == 0) continue;
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.output : result.report)
                    .append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close_fd(i == 0 ? output_fd_ : report_fd_);
            }
        }
        // The descriptor is non-blocking, so a large input goes in parts between reads: if the
        // first write of 100000 bytes takes 65536, a later one sends the other 34464. A program
        // that has closed its input gives EPIPE, which ends the sending without failing the run.
        if (fds[2].revents != 0) {
            ssize_t put =
                ::write(input_fd_, input_.data() + input_done, input_.size() - input_done);
            if (put > 0) input_done += static_cast<std::size_t>(put);
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || input_done == input_.size()) {
                close_fd(input_fd_);
            }
        }
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    // A program may close its output and still read; end of file on its input lets it finish
    // before the wait below.
    close_fd(input_fd_);
    while (::waitpid(pid_, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
    finished_ = true;
    return result;
}

ProcessResult run_process(const ProcessOptions& options) {
    return RunningProcess(options).finish();
}

// The three variables are the whole environment, so the caller's locale, time zone and PATH have
// no effect.
ProcessResult run_without_terminal(const std::filesystem::path& program,
                                   const std::filesystem::path& directory,
                                   const std::vector<std::string>& arguments) {
    ProcessOptions options;
    options.argv = {program.string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {"TZ=UTC", std::string("PATH=") + testing_support::kSystemPath,
                           "LANG=C.UTF-8"};
    options.working_directory = directory;
    options.own_session = true;
    options.timeout = std::chrono::seconds(60);
    return run_process(options);
}

// A run that timed out does not count as exited, whatever its wait status says; signalled() looks
// at the status alone.
bool ProcessResult::exited() const {
    return !timed_out && WIFEXITED(wait_status);
}
int ProcessResult::exit_code() const {
    return WEXITSTATUS(wait_status);
}
bool ProcessResult::signalled() const {
    return WIFSIGNALED(wait_status);
}
int ProcessResult::signal() const {
    return WTERMSIG(wait_status);
}

// Bytes after the last NUL are left out as an unfinished record. The first "=" splits, so "a=b=c"
// is key "a" with value "b=c", and a record without one gets an empty value.
std::vector<std::pair<std::string, std::string>> ProcessResult::records() const {
    std::vector<std::pair<std::string, std::string>> parsed;
    std::size_t start = 0;
    std::size_t end;
    while ((end = report.find('\0', start)) != std::string::npos) {
        std::string record = report.substr(start, end - start);
        std::size_t equals = record.find('=');
        if (equals == std::string::npos) {
            parsed.emplace_back(record, "");
        } else {
            parsed.emplace_back(record.substr(0, equals), record.substr(equals + 1));
        }
        start = end + 1;
    }
    return parsed;
}

// Parses the report anew on each call. An empty string means the key came without a value, nullopt
// that it did not come.
std::optional<std::string> ProcessResult::record(std::string_view key) const {
    for (auto& [name, value] : records()) {
        if (name == key) return value;
    }
    return std::nullopt;
}

std::vector<std::string> current_environment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    return environment;
}

std::vector<std::string> without_variable(std::vector<std::string> environment,
                                          std::string_view name) {
    // The "=" must follow the name directly: "PATH" removes "PATH=/bin" but keeps "PATHEXT=x". The
    // size test comes first so that the index is in range.
    std::erase_if(environment, [name](const std::string& entry) {
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
               entry[name.size()] == '=';
    });
    return environment;
}

std::vector<std::string> with_variable(std::vector<std::string> environment, std::string_view name,
                                       std::string_view value) {
    // Removing first leaves one entry for the name, even if there were several; the new one goes
    // last.
    environment = without_variable(std::move(environment), name);
    environment.push_back(std::string(name) + "=" + std::string(value));
    return environment;
}

std::optional<std::string> private_mounts_refused(const std::filesystem::path& scratch) {
    if (!std::filesystem::exists("/usr/bin/unshare")) return "no /usr/bin/unshare";
    ProcessOptions probe;
    // The words after the script become $0 and $1, so the shell does not parse the scratch path.
    // The mount is made in the new namespace and goes away with it.
    probe.argv = {"/usr/bin/unshare",
                  "--mount",
                  "--propagation",
                  "private",
                  "--",
                  "/bin/sh",
                  "-c",
                  "mount -t tmpfs -o size=64k karvelon-probe \"$1\"",
                  "sh",
                  scratch.string()};
    probe.environment = current_environment();
    probe.timeout = 10s;
    const ProcessResult result = run_process(probe);
    // A probe that ran out of time is not exited() and so counts as refused.
    if (result.exited() && result.exit_code() == 0) return std::nullopt;
    return "no private mount namespace: " + result.output;
}

}  // namespace karvelon::process
