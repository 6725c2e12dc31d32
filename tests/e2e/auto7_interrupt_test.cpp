// auto7 ended by a signal at its overwrite question or while it writes the
// decoded file: nothing is left behind, not even under a hidden name, and the
// operator's file is untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::CompanionAtTerminal;
using karvelon::pty::find_row;
using karvelon::testing_support::names_in;
using karvelon::testing_support::read_file;
using karvelon::testing_support::TemporaryDirectory;
using karvelon::testing_support::write_file;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
const std::string kOwnFile = "the operator's own file\n";

struct Ending {
    const char* what;
    int signal;        // sent to the process; 0: typed as a key
    const char* keys;  // typed instead
};

const Ending kEndings[] = {
    {"SIGINT", SIGINT, ""},   {"SIGTERM", SIGTERM, ""},    {"SIGHUP", SIGHUP, ""},
    {"SIGKILL", SIGKILL, ""}, {"Ctrl-C typed", 0, "\x03"},
};

void PrintTo(const Ending& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7Interrupt : public testing::TestWithParam<Ending> {};

TEST_P(Auto7Interrupt, EndedAtTheOverwriteQuestionLeavesNothingBehind) {
    const Ending& c = GetParam();
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    fs::copy_file(kFixtures / "data/data.p01", dir.path() / "data.p01");
    fs::copy_file(kFixtures / "data/data.p02", dir.path() / "data.p02");
    fs::copy_file(kFixtures / "data/data.p03", dir.path() / "data.p03");
    write_file(dir.path() / "data.bin", kOwnFile);
    const auto before = names_in(dir.path());

    CompanionAtTerminal session(kAuto7, dir.path());
    const std::string data_question = "'data.bin' bestaat al. Overschrijven? (j/n)";
    ASSERT_TRUE(session.wait_until([&] {
        int row = find_row(session, data_question);
        return row != 0 && session.cursor().row == row &&
               session.cursor().column == static_cast<int>(data_question.size()) + 2;
    })) << session.dump();
    // The whole file is written by now, and it has no name.
    EXPECT_EQ(names_in(dir.path()), before);

    if (c.signal != 0)
        session.send_signal(c.signal);
    else
        session.send(c.keys);
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signalled()) << *status;
    EXPECT_EQ(names_in(dir.path()), before);
    EXPECT_EQ(read_file(dir.path() / "data.bin"), kOwnFile);
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7Interrupt, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kEndings, row.index, [](const Ending& c) { return c.what; });
                         });

#if defined(__x86_64__)
// Runs auto7 in dir with no terminal, stops it as it enters its first write
// to a file (not to its output), and there checks the directory and sends
// signal_number. Returns the names seen at that moment; the wait status in
// status.
std::vector<std::string> interrupt_at_first_file_write(const fs::path& dir, int signal_number,
                                                       int& status) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        setsid();
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(124);
        char* argv[] = {const_cast<char*>(kAuto7.c_str()), nullptr};
        char tz[] = "TZ=UTC";
        char* env[] = {tz, nullptr};
        execve(argv[0], argv, env);
        _exit(127);
    }
    std::vector<std::string> seen;
    waitpid(pid, &status, 0);  // at its exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD));
    ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    bool entering = true;
    bool sent = false;
    for (;;) {
        if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status)) break;
        long pass_on = 0;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            user_regs_struct regs{};
            ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            if (entering && !sent && regs.orig_rax == SYS_write && regs.rdi > 2) {
                seen = names_in(dir);
                sent = true;
                kill(pid, signal_number);
            }
            entering = !entering;
        } else {
            pass_on = WSTOPSIG(status);
        }
        ptrace(sent ? PTRACE_CONT : PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(pass_on));
    }
    return seen;
}

TEST(Auto7Interrupt, EndedWhileWritingLeavesNothingBehind) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        TemporaryDirectory root;
        const fs::path dir = root.path() / "B";
        fs::create_directory(dir);
        for (const char* part : {"data.p01", "data.p02", "data.p03"})
            fs::copy_file(kFixtures / "data" / part, dir / part);
        const auto before = names_in(dir);
        int status = 0;
        auto seen = interrupt_at_first_file_write(dir, signal_number, status);
        EXPECT_EQ(seen, before) << "a name appeared while the file was written";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
            << "wait status " << status;
        EXPECT_EQ(names_in(dir), before);
    }
}
#endif

}  // namespace
