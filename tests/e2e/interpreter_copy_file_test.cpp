// What a copy is while it is made and once it is there: no name of its own
// until it is whole, so that a signal of any kind, SIGKILL included, leaves
// no part of it; and the source's permission bits without the set-ID and
// sticky bits, under the umask.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/process_table.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

ProcessOptions line_options(const fs::path& directory, const std::string& line) {
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + line};
    options.environment = current_environment();
    options.working_directory = directory;
    return options;
}

// Whether pid holds a file that is open but has no name, in directory: the
// copy in the making, as /proc shows an unnamed file.
bool has_unnamed_file_in(pid_t pid, const fs::path& directory) {
    return std::ranges::any_of(testing_support::open_files(pid), [&](const fs::path& target) {
        const std::string name = target.string();
        return name.starts_with(directory.string() + "/#") && name.ends_with(" (deleted)");
    });
}

// Whether pid has ended (and waits to be collected).
bool has_ended(pid_t pid) {
    return !testing_support::is_running(pid);
}

struct SignalCase {
    const char* name;
    int signal_number;
    bool target_there;  // an old target, to be replaced with /y
};

class InterruptedCopy : public testing::TestWithParam<SignalCase> {};

TEST_P(InterruptedCopy, LeavesNothingBehind) {
    const SignalCase& c = GetParam();
    TemporaryDirectory fixture;
    const fs::path target = fixture.path() / "D";
    fs::create_directories(target);
    // Large enough that a copy takes a while, even on a fast disk.
    const std::string content(std::size_t{48} << 20, 'k');
    write_file(fixture.path() / "big.bin", content);
    std::vector<std::string> before;
    if (c.target_there) {
        write_file(target / "big.bin", "old");
        before = {"big.bin"};
    }
    const std::string line = c.target_there ? "copy big.bin D /y" : "copy big.bin D";

    // A copy may end before the signal lands; then it is whole, and the
    // next attempt tries again. One attempt at least must land in the middle.
    bool interrupted = false;
    for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
        SCOPED_TRACE(attempt);
        RunningProcess running(line_options(fixture.path(), line));
        bool seen = false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!seen && !has_ended(running.pid()) && std::chrono::steady_clock::now() < deadline) {
            seen = has_unnamed_file_in(running.pid(), target);
        }
        std::vector<std::string> during = names_in(target);
        ASSERT_EQ(::kill(running.pid(), c.signal_number), 0);
        ProcessResult result = running.finish();
        if (!seen) continue;
        // While it was being made, the copy had no name.
        EXPECT_EQ(during, before);
        if (result.signalled() && result.signal() == c.signal_number) {
            std::vector<std::string> after = names_in(target);
            if (after == before && (!c.target_there || read_file(target / "big.bin") == "old")) {
                interrupted = true;
                continue;
            }
        }
        // Otherwise the copy was done before the signal came: all of it.
        ASSERT_EQ(names_in(target), std::vector<std::string>{"big.bin"}) << result.output;
        ASSERT_EQ(read_file(target / "big.bin").size(), content.size());
        write_file(target / "big.bin", "old");
        if (!c.target_there) fs::remove(target / "big.bin");
    }
    EXPECT_TRUE(interrupted) << "no signal landed while the copy was made";
    // Nothing anywhere in the fixture but what was there.
    std::vector<std::string> everything;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.path())) {
        everything.push_back(entry.path().lexically_relative(fixture.path()).string());
    }
    std::sort(everything.begin(), everything.end());
    std::vector<std::string> wanted = {"D", "big.bin"};
    if (c.target_there) wanted.insert(wanted.begin() + 1, "D/big.bin");
    EXPECT_EQ(everything, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedCopy,
    testing::Values(SignalCase{"Interrupt", SIGINT, false}, SignalCase{"Terminate", SIGTERM, false},
                    SignalCase{"HangUp", SIGHUP, false}, SignalCase{"Kill", SIGKILL, false},
                    SignalCase{"KillWhileReplacing", SIGKILL, true},
                    SignalCase{"TerminateWhileReplacing", SIGTERM, true}),
    [](const testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

// Sets the umask for the programs that a test starts, and restores it.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t old_;
};

#if defined(__x86_64__)
// Whether a system call changes which file a name holds.
bool changes_names(unsigned long long call) {
    switch (call) {
        case SYS_link:
        case SYS_linkat:
        case SYS_unlink:
        case SYS_unlinkat:
        case SYS_rename:
        case SYS_renameat:
        case SYS_renameat2:
            return true;
        default:
            return false;
    }
}

// Runs `/C line` in directory, killed with SIGKILL as it enters its
// `nth` call that changes a name (from 1); true when it got that far, false
// when it ended first.
bool killed_at_name_change(const fs::path& directory, const std::string& line, int nth) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || chdir(directory.c_str()) != 0) _exit(126);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(124);
        const std::string tail = "/C " + line;
        char* argv[] = {const_cast<char*>(kInterpreter.c_str()), const_cast<char*>(tail.c_str()),
                        nullptr};
        // The leak checker of a sanitizer build cannot work under a tracer.
        char no_leak_check[] = "ASAN_OPTIONS=detect_leaks=0";
        char* env[] = {no_leak_check, nullptr};
        execve(argv[0], argv, env);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);  // at its exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD));
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    bool entering = true;
    int seen = 0;
    bool killed = false;
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        long pass_on = 0;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            user_regs_struct regs{};
            ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            if (entering && changes_names(regs.orig_rax) && ++seen == nth) {
                // Stopped on entry, the call not yet made: as a power cut there.
                kill(pid, SIGKILL);
                killed = true;
            }
            entering = !entering;
        } else {
            pass_on = WSTOPSIG(status);
        }
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(pass_on));
    }
    return killed;
}

// A copy that replaces a file, killed before each step that changes a name
// in turn: the target's name always holds the old file or the whole new one,
// and whatever else is left is a whole copy.
TEST(CopyReplace, TheTargetIsNeverWithoutAFile) {
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("killed at name change " + std::to_string(nth));
        TemporaryDirectory directory;
        write_file(directory.path() / "new.txt", "the new file\n");
        write_file(directory.path() / "b.txt", "the old file\n");
        const bool killed = killed_at_name_change(directory.path(), "copy new.txt b.txt /y", nth);
        const fs::path target = directory.path() / "b.txt";
        ASSERT_TRUE(fs::exists(target)) << "b.txt is gone";
        const std::string now = read_file(target);
        EXPECT_TRUE(now == "the old file\n" || now == "the new file\n") << now;
        for (const std::string& name : names_in(directory.path())) {
            if (name == "new.txt" || name == "b.txt") continue;
            EXPECT_EQ(read_file(directory.path() / name), "the new file\n") << name;
        }
        if (!killed) {
            EXPECT_EQ(now, "the new file\n");
            EXPECT_EQ(names_in(directory.path()), (std::vector<std::string>{"b.txt", "new.txt"}));
            EXPECT_GT(nth, 1) << "no step changed a name";
            break;
        }
    }
}
#endif

struct Case {
    mode_t source;
    mode_t umask;
    mode_t copy;
};

const Case kCases[] = {
    {04755, 022, 0755}, {02750, 022, 0750}, {06777, 0, 0777},  {01777, 027, 0750},
    {0600, 022, 0600},  {0444, 022, 0444},  {0777, 077, 0700},
};

// The row in words, as its trace and its name.
std::string what(const Case& c) {
    return (testing::Message() << testing::Message() << std::oct << "source " << c.source
                               << " umask " << c.umask)
        .GetString();
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class CopyModes : public testing::TestWithParam<Case> {};

TEST_P(CopyModes, SourceBitsWithoutSetIdOrStickyUnderTheUmask) {
    const Case& c = GetParam();
    SCOPED_TRACE(what(c));
    TemporaryDirectory fixture;
    const fs::path source = fixture.path() / "prog";
    write_file(source, "x");
    ASSERT_EQ(::chmod(source.c_str(), c.source), 0);
    struct stat made {};
    ASSERT_EQ(::stat(source.c_str(), &made), 0);
    ASSERT_EQ(made.st_mode & 07777, c.source) << "the fixture could not set the bits";
    fs::create_directories(fixture.path() / "B");
    ProcessResult result;
    {
        Umask mask(c.umask);
        result = run_process(line_options(fixture.path(), "copy prog B"));
    }
    ASSERT_TRUE(result.exited()) << result.output;
    ASSERT_EQ(result.exit_code(), 0) << result.output;
    struct stat copied {};
    ASSERT_EQ(::stat((fixture.path() / "B" / "prog").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, c.copy) << std::oct << (copied.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyModes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return what(c); });
                         });

}  // namespace
}  // namespace karvelon::process
