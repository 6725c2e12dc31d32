/*
 * Runs a program as a traced child and calls the caller's function while the child is held at the
 * entry of a chosen system call on a chosen path. The child sends its output to a scratch file,
 * asks to be traced and execs. The parent moves it from one system call stop to the next and asks
 * entering() about each; after the first match it lets the child run on without such stops. Output
 * goes to a file, not a pipe, so the parent can sit in waitpid without a full pipe blocking the
 * child.
 */
#include "tests/harness/syscall_stop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tests/harness/files.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::testing_support {

namespace {

// Reads errno itself, so it must directly follow the call that failed.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The NUL-ended string at address in the stopped program, read piece by
// piece so that a piece past its last mapped page does not lose the rest.
std::string string_at(pid_t pid, std::uint64_t address) {
    std::string text;
    char piece[64];
    for (;;) {
        iovec local{piece, sizeof piece};
        iovec remote{reinterpret_cast<void*>(address + text.size()), sizeof piece};
        const ssize_t got = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
        // An unreadable address ends the string with what was read so far, which is nothing for a
        // bad pointer.
        if (got <= 0) return text;
        for (ssize_t i = 0; i < got; ++i) {
            if (piece[i] == '\0') return text;
            text += piece[i];
        }
        // Bounds a string without a NUL: with full pieces, reading stops at 4160 bytes.
        if (text.size() > 4096) return text;
    }
}

bool entering(pid_t pid, const SyscallStop& stop) {
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return false;
    // A system call stops the child on entry and again on exit; only on entry has it not yet run.
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) return false;
    for (const SyscallStop::Call& call : stop.calls) {
        // For openat the path is argument 1. The path is compared as text, so "./a" does not match
        // "a", and the first entry with this number decides.
        if (info.entry.nr == static_cast<std::uint64_t>(call.number))
            return string_at(pid, info.entry.args[call.path_argument]) == stop.path;
    }
    return false;
}

}  // namespace

StoppedRun run_with_stop(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         const std::filesystem::path& directory, const SyscallStop& stop) {
    if (argv.empty()) throw std::invalid_argument("no program");
    TemporaryDirectory scratch;
    const std::string log = (scratch.path() / "output").string();
    // All the child needs is made before fork.
    std::vector<std::string> words = argv;
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    // The leak checker of a sanitizer build cannot work under a tracer and
    // would end the program with its own failure.
    std::vector<std::string> entries = environment;
    // An existing value is kept and extended, as in "ASAN_OPTIONS=a=1:detect_leaks=0"; the later
    // setting wins.
    auto options = std::find_if(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.starts_with("ASAN_OPTIONS=");
    });
    if (options == entries.end()) {
        entries.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    } else {
        *options += ":detect_leaks=0";
    }
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string where = directory.string();

    const pid_t pid = ::fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves out the exit handlers and stream buffers copied from the parent. The codes
        // 126, 125 and 127 tell failed setup, tracing and exec apart.
        if (in < 0 || out < 0 || ::chdir(where.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        // Makes the execve below stop the child, which is the stop the parent first waits for.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
        ::execve(arguments[0], arguments.data(), envp.data());
        ::_exit(127);
    }

    StoppedRun run;
    int status = 0;
    // Held at its exec; from there every system call stops it until the one.
    if (::waitpid(pid, &status, 0) != pid) fail("waitpid");
    // A child that ended before its exec has its final status here already, and the loop is
    // skipped.
    if (WIFSTOPPED(status)) {
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
        // The signal to deliver on resuming. It starts at 0, so the trap of the exec itself is not
        // passed to the program.
        long pass_on = 0;
        for (;;) {
            ::ptrace(run.stopped ? PTRACE_CONT : PTRACE_SYSCALL, pid, nullptr,
                     reinterpret_cast<void*>(pass_on));
            pass_on = 0;
            if (::waitpid(pid, &status, 0) != pid) fail("waitpid");
            if (!WIFSTOPPED(status)) break;
            // TRACESYSGOOD marks system call stops as SIGTRAP | 0x80, 133; any other number is
            // taken as a signal and handed on.
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                pass_on = WSTOPSIG(status);
            } else if (!run.stopped && entering(pid, stop)) {
                // The child stays held until act returns, so the kernel carries out the call on
                // the changed files.
                stop.act();
                run.stopped = true;
            }
        }
    }
    run.wait_status = status;
    run.output = read_file(log);
    return run;
}

}  // namespace karvelon::testing_support
