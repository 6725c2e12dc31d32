// The interpreter as the tool meets it: the report channel, programs it
// starts, signals while they run, copies that must not lose data, and the
// interactive session in a terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/process_table.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

// Mode 0750, the value the copy test later expects to find on the copied program.
const fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;

using testing_support::read_file;
using testing_support::write_file;

// The whole typed line goes as one argument after "/C ", blanks and all, so that splitting it is
// left to the interpreter. The report channel is on, since most callers read the "cwd" or "fault"
// record afterwards; a test that wants it off changes the options it gets back.
ProcessOptions line_options(const fs::path& directory, const std::string& line) {
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + line};
    options.environment = current_environment();
    options.working_directory = directory;
    options.report_channel = true;
    return options;
}

// The DOS spelling of an absolute Linux path.
std::string dos_path(const fs::path& path) {
    std::string text = path.string();
    // Only the separators change: "/tmp/x" becomes "\tmp\x", with no drive letter put before it.
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

// Each row runs one line in its own process, started in the row's directory. A process's change of
// directory dies with it, so the "cwd" record is the only trace of where the line ended.
TEST(InterpreterReportChannel, CwdRecordIsWhereTheLineLeftTheInterpreter) {
    TemporaryDirectory fixture;
    const fs::path& root = fixture.path();
    fs::create_directories(root / "SUB" / "Deeper");
    struct Case {
        fs::path start;
        std::string line;
        fs::path ends_in;
        // Kept apart from ends_in because a failed cd must do two things: give a nonzero status
        // and still report the directory it started in.
        bool succeeds;
    };
    // The rows start at different depths on purpose: "cd ..\.." from SUB/Deeper climbs two levels
    // to the fixture's root, and "cd sub\deeper" finds SUB/Deeper although the case differs.
    const Case cases[] = {
        {root, "cd SUB", root / "SUB", true},
        {root, "cd sub\\deeper", root / "SUB" / "Deeper", true},
        {root / "SUB", "cd..", root, true},
        {root / "SUB" / "Deeper", "cd ..\\..", root, true},
        {root, "cd " + dos_path(root / "SUB"), root / "SUB", true},
        {root, "cd\\", "/", true},
        {root, "chdir \\", "/", true},
        {"/", "cd..", "/", true},  // the root has no parent: the directory stays
        {root, "cd nowhere", root, false},
        {root, "cd SUB\\nowhere", root, false},
        {root, "dir/w", root, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("in " + c.start.string() + ": [" + c.line + "]");
        ProcessResult result = run_process(line_options(c.start, c.line));
        ASSERT_TRUE(result.exited()) << result.output;
        // Only zero or nonzero is compared; the exact status of a failed cd is left open.
        EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
        // No fault: a missing directory is no device failure.
        EXPECT_EQ(result.record("fault"), std::nullopt) << result.report;
        EXPECT_EQ(result.record("cwd"), c.ends_in.string());
    }
}

// Three runs: the program's environment, its descriptors, and a malformed variable. In the first
// two the interpreter itself must still use the channel, which the "cwd" records prove.
TEST(InterpreterReportChannel, NoProgramSeesTheVariableOrTheDescriptor) {
    TemporaryDirectory fixture;
    ProcessResult environment = run_process(line_options(fixture.path(), "env"));
    ASSERT_TRUE(environment.exited());
    EXPECT_EQ(environment.exit_code(), 0) << environment.output;
    // Shows that env really ran and printed its environment. Without this check, an empty output
    // would also pass the one for the missing variable.
    EXPECT_NE(environment.output.find("PATH="), std::string::npos) << environment.output;
    EXPECT_EQ(environment.output.find("KARVELON_REPORT_FD"), std::string::npos)
        << environment.output;
    EXPECT_EQ(environment.record("cwd"), fixture.path().string());

    // The channel is fd 3 in the interpreter; in the program fd 3 is closed.
    ProcessResult descriptor =
        run_process(line_options(fixture.path(), "readlink /proc/self/fd/3"));
    ASSERT_TRUE(descriptor.exited());
    // readlink fails on a /proc/self/fd entry that does not exist, so a nonzero status means
    // descriptor 3 is closed. The search for "pipe:" then rules out that the channel's pipe was
    // printed.
    EXPECT_NE(descriptor.exit_code(), 0) << descriptor.output;
    EXPECT_EQ(descriptor.output.find("pipe:"), std::string::npos) << descriptor.output;
    EXPECT_EQ(descriptor.record("cwd"), fixture.path().string());

    // A value that names no descriptor is dropped all the same.
    ProcessOptions malformed = line_options(fixture.path(), "env");
    // The channel is off here, so that the hand-made value "x7" is the one under test; with no
    // channel there are also no records to check.
    malformed.report_channel = false;
    malformed.environment = with_variable(current_environment(), "KARVELON_REPORT_FD", "x7");
    ProcessResult ignored = run_process(malformed);
    ASSERT_TRUE(ignored.exited());
    EXPECT_EQ(ignored.exit_code(), 0) << ignored.output;
    EXPECT_EQ(ignored.output.find("KARVELON_REPORT_FD"), std::string::npos) << ignored.output;
}

// Without "/C" the interpreter reads its lines from standard input, here a pipe. It must end with
// status 0 in each row, even where the last command failed.
TEST(InterpreterInteractive, ReadsLinesUntilExitOrEndOfInput) {
    TemporaryDirectory fixture;
    const fs::path& root = fixture.path();
    fs::create_directories(root / "SUB");
    struct Case {
        std::string input;
        fs::path ends_in;
        std::vector<std::string> output_has;
    };
    // Row one: the "\r" before the newline is no part of the name, and "cd .." after exit is not
    // carried out, so the session ends in SUB. Row two: "cd nowhere" has no newline, yet is still
    // run. Row three: no input at all still shows one prompt. Row four: the empty line between the
    // two commands does nothing.
    const Case cases[] = {
        {"cd SUB\r\nexit\ncd ..\n",
         root / "SUB",
         {root.string() + ">", (root / "SUB").string() + ">"}},
        {"cd sub\ncd nowhere", root / "SUB", {"Ongeldige map - nowhere"}},
        {"", root, {root.string() + ">"}},
        {"md NEW\n\ncd NEW\n", root / "NEW", {(root / "NEW").string() + ">"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input: [" + c.input + "]");
        ProcessOptions options;
        options.argv = {kInterpreter.string()};
        options.environment = current_environment();
        options.working_directory = root;
        options.report_channel = true;
        options.input = c.input;
        ProcessResult result = run_process(options);
        ASSERT_TRUE(result.exited()) << result.output;
        EXPECT_EQ(result.exit_code(), 0) << result.output;
        EXPECT_EQ(result.record("cwd"), c.ends_in.string());
        for (const std::string& wanted : c.output_has) {
            EXPECT_NE(result.output.find(wanted), std::string::npos) << wanted << " in:\n"
                                                                     << result.output;
        }
        // The rows share one root, so what the last row makes is cleared away. For the others NEW
        // does not exist, and remove_all then simply removes nothing.
        fs::remove_all(root / "NEW");
    }
}

// Two programs of the same name, auto7, stand in two directories and print different words, "hier"
// and "pad", so the output tells which one the search picked. googletest builds a new fixture
// object for each test, so a test may change the files without touching the next one.
class InterpreterPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        // Prints its first two arguments between colons: "a" and "b" give "hier:a:b", none give
        // "hier::". The colons make an empty or wrongly split argument visible.
        write_file(fixture_.path() / "auto7", "#!/bin/sh\nprintf 'hier:%s:%s\\n' \"$1\" \"$2\"\n",
                   kExecutable);
        write_file(elsewhere_.path() / "auto7", "#!/bin/sh\necho pad\n", kExecutable);
        write_file(elsewhere_.path() / "fails", "#!/bin/sh\nexit 3\n", kExecutable);
    }
    ProcessResult run(const std::string& line) {
        ProcessOptions options = line_options(fixture_.path(), line);
        // The second directory comes first in PATH, ahead of the system's, so its auto7 is the one
        // found once the current directory has none that can run.
        options.environment =
            with_variable(current_environment(), "PATH",
                          elsewhere_.path().string() + ":" + testing_support::kSystemPath);
        return run_process(options);
    }
    TemporaryDirectory fixture_;
    TemporaryDirectory elsewhere_;
};

// Both directories hold a runnable auto7 at first, so "hier" proves the order of the search.
// Taking away the execute bits then makes the same line fall through to the one along PATH.
TEST_F(InterpreterPrograms, CurrentDirectoryComesBeforePath) {
    struct Case {
        std::string line;
        std::string output;
    };
    const Case cases[] = {
        {"auto7 a  b", "hier:a:b\n"},  // split at blanks, runs of them as one
        {"AUTO7", "hier::\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ProcessResult result = run(c.line);
        ASSERT_TRUE(result.exited());
        EXPECT_EQ(result.exit_code(), 0);
        EXPECT_EQ(result.output, c.output);
    }
    // A file that cannot be run does not count; the search goes on along PATH.
    fs::permissions(fixture_.path() / "auto7", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run("auto7").output, "pad\n");
}

// First a program's own status, 3, must come through unchanged. Then a file with execute
// permission but no "#!" line must be refused.
TEST_F(InterpreterPrograms, StatusPassesAndNoLineGoesToAShell) {
    ProcessResult failing = run("fails");
    ASSERT_TRUE(failing.exited());
    EXPECT_EQ(failing.exit_code(), 3);

    // Executable but no program: the kernel refuses it and nothing runs it otherwise.
    write_file(fixture_.path() / "script", "touch ran-by-a-shell\n", kExecutable);
    // A shell, or execvp, answers the kernel's refusal of such a file by running it with /bin/sh.
    // That would execute the touch and leave the marker file that is looked for below.
    ProcessResult refused = run("script");
    ASSERT_TRUE(refused.exited());
    EXPECT_NE(refused.exit_code(), 0);
    EXPECT_NE(refused.output.find("Geen uitvoerbaar programma - script"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(fixture_.path() / "ran-by-a-shell"));
    EXPECT_EQ(refused.record("cwd"), fixture_.path().string());
}

// The process whose parent is parent and whose name is comm, or 0.
pid_t child_named(pid_t parent, const std::string& comm) {
    // Looks at direct children only; a grandchild of the right name is not found.
    for (pid_t pid : testing_support::all_processes()) {
        const auto stat = testing_support::process_stat(pid);
        // The stat can be empty, as a process may end between the listing and the reading of its
        // entry.
        if (stat && stat->parent == parent && testing_support::process_name(pid) == comm) {
            return pid;
        }
    }
    return 0;
}

// Polls until the child bears the program's name. A forked child keeps its parent's name until
// exec, so a match means that the program itself has started, not just that the fork was done.
// Gives 0 after ten seconds, which callers must check before they send a signal.
pid_t wait_for_child(pid_t parent, const std::string& comm) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pid_t child = child_named(parent, comm)) return child;
        std::this_thread::yield();
    }
    return 0;
}

TEST(InterpreterSignals, InterruptEndsTheProgramNotTheInterpreter) {
    TemporaryDirectory fixture;
    ProcessOptions options = line_options(fixture.path(), "sleep 30");
    // The signal below goes to a whole process group. Without a group of its own the interpreter
    // would share the test's, and its pid would name no group to send to.
    options.own_process_group = true;
    RunningProcess running(options);
    // An interrupt sent before the program runs would meet the interpreter in another state than
    // the one tested.
    ASSERT_NE(wait_for_child(running.pid(), "sleep"), 0) << "the program did not start";
    // As Ctrl-C in a terminal: the whole foreground group gets it.
    ASSERT_EQ(::kill(-running.pid(), SIGINT), 0);
    ProcessResult result = running.finish();
    // exited() is false for a process killed by a signal, so this is what tells that the
    // interpreter outlived the interrupt it also received.
    ASSERT_TRUE(result.exited()) << "the interpreter itself was ended";
    // SIGINT is 2, so the status is 130, as a shell reports a program ended by that signal.
    EXPECT_EQ(result.exit_code(), 128 + SIGINT);
    EXPECT_EQ(result.record("cwd"), fixture.path().string());
}

// Here only the interpreter gets the signal, by its positive pid, unlike the group in the
// interrupt test. The program can end early only if the interpreter passes the signal on.
TEST(InterpreterSignals, TerminationIsPassedOnAndThenTheInterpreterEnds) {
    TemporaryDirectory fixture;
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        RunningProcess running(line_options(fixture.path(), "sleep 30"));
        ASSERT_NE(wait_for_child(running.pid(), "sleep"), 0) << "the program did not start";
        ASSERT_EQ(::kill(running.pid(), signal_number), 0);
        ProcessResult result = running.finish();
        ASSERT_FALSE(result.timed_out) << "the program did not get the signal";
        ASSERT_TRUE(result.exited());
        // 128 + 15 = 143 for SIGTERM and 128 + 1 = 129 for SIGHUP. The "cwd" record must be there
        // as well, so the interpreter reports before it ends.
        EXPECT_EQ(result.exit_code(), 128 + signal_number);
        EXPECT_EQ(result.record("cwd"), fixture.path().string());
    }
}

// Five ways to name one file as both source and target: no target at all, another case, the
// current directory, a detour through SUB, and a wildcard. Opening the target for writing would
// empty the source before it was read, so the sameness has to be noticed first.
TEST(InterpreterCopy, OntoItselfIsRefusedAndTheFileStaysWhole) {
    TemporaryDirectory fixture;
    fs::create_directories(fixture.path() / "SUB");
    const std::string content(100000, 'k');
    write_file(fixture.path() / "a.txt", content);
    for (const char* line : {"copy a.txt", "copy a.txt A.TXT", "copy a.txt .",
                             "copy A.txt SUB\\..\\a.txt", "copy *.txt ."}) {
        SCOPED_TRACE(line);
        ProcessResult result = run_process(line_options(fixture.path(), line));
        ASSERT_TRUE(result.exited());
        EXPECT_NE(result.exit_code(), 0);
        EXPECT_NE(result.output.find("Bestand kan niet op zichzelf worden gekopieerd"),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("0 bestand(en) gekopieerd"), std::string::npos)
            << result.output;
        // Read again after each line, since the rows share the file and a loss must be pinned on
        // the line that caused it.
        EXPECT_EQ(read_file(fixture.path() / "a.txt"), content);
    }
}

// The time is set far in the past and the mode is 0750, so that a copy made with the present time
// or with default permissions would show.
TEST(InterpreterCopy, KeepsModificationTimeAndPermissions) {
    TemporaryDirectory fixture;
    fs::create_directories(fixture.path() / "B");
    write_file(fixture.path() / "AUTO7.EXE", "x", kExecutable);
    const timeval times[2] = {{1000000000, 0}, {1000000000, 0}};  // September 2001
    ASSERT_EQ(::utimes((fixture.path() / "AUTO7.EXE").c_str(), times), 0);
    ProcessResult result = run_process(line_options(fixture.path(), "copy auto7.exe B"));
    ASSERT_EQ(result.exit_code(), 0) << result.output;
    struct stat copied {};
    // The line says "auto7.exe", but the copy is looked for as AUTO7.EXE: it takes the name of the
    // file found, not the spelling typed.
    ASSERT_EQ(::stat((fixture.path() / "B" / "AUTO7.EXE").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mtime, 1000000000);
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky, so none of those may have been added.
    EXPECT_EQ(copied.st_mode & 07777, 0750u);
}

TEST(InterpreterCopy, FailureOnOneFileGoesOnWithTheNext) {
    TemporaryDirectory fixture;
    // Each file holds its own name, so a mixed-up copy would be seen in the contents.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write_file(fixture.path() / name, name);
    // The name differs in case from b.txt, so the clash exists only for a comparison that ignores
    // case.
    fs::create_directories(fixture.path() / "D" / "B.TXT");  // a directory where b.txt would go
    ProcessResult result = run_process(line_options(fixture.path(), "copy *.txt D"));
    ASSERT_TRUE(result.exited());
    EXPECT_NE(result.exit_code(), 0);
    EXPECT_NE(result.output.find("b.txt"), std::string::npos) << result.output;
    // Three files match and one cannot be copied, so two are counted, while the status is still
    // nonzero.
    EXPECT_NE(result.output.find("2 bestand(en) gekopieerd"), std::string::npos) << result.output;
    EXPECT_EQ(read_file(fixture.path() / "D" / "a.txt"), "a.txt");
    EXPECT_EQ(read_file(fixture.path() / "D" / "c.txt"), "c.txt");
    EXPECT_TRUE(fs::is_directory(fixture.path() / "D" / "B.TXT"));
}

// Runs the interpreter's line inside a private mount namespace in which
// mount_script has made fixture/TARGET what the case needs, then shows what
// TARGET holds from inside: "MOUNTED" in the output says the mount worked,
// "LEFT:" lists the target directory, "OLD:" shows old.bin.
ProcessResult run_with_mount(const fs::path& fixture, const std::string& mount_script,
                             const std::string& line) {
    // Only the argument list is replaced further down; environment, working directory and report
    // channel stay as for a plain line, and the interpreter inside the shell inherits them.
    ProcessOptions options = line_options(fixture, line);
    // "set +e" comes before the interpreter because its failure is expected and must not end the
    // script before the directory is listed. Its status is kept in s and given back at the end, so
    // the caller sees the interpreter's exit code and not that of echo. The listing is done in
    // here because the mount cannot be seen from outside the namespace.
    std::string script =
        "set -e; T=\"$1\"; " + mount_script +
        "; echo MOUNTED; set +e; \"$2\" \"$3\"; s=$?;"
        " echo \"LEFT:$(ls -A \"$T\" | tr '\\n' ' ')\"; echo \"OLD:$(cat \"$T/old.bin\")\";"
        " exit $s";
    // After "-c" and the script, "sh" fills $0, so that $1 is the target directory, $2 the
    // interpreter and $3 its whole "/C" argument. Private propagation keeps the mount from
    // spreading to the rest of the system, and it goes away with the namespace's last process.
    options.argv = {"/usr/bin/unshare",
                    "--mount",
                    "--propagation",
                    "private",
                    "/bin/sh",
                    "-c",
                    script,
                    "sh",
                    (fixture / "TARGET").string(),
                    kInterpreter.string(),
                    "/C " + line};
    return run_process(options);
}

struct Case {
    const char* name;
    std::string mount_script;
    // Empty means that no "fault" record may be there: a write-protected disk is reported as one,
    // a full disk only by its message.
    std::optional<std::string> fault;
    const char* message;
};

// The read-only row binds TARGET onto itself, as only a mount can then be made read-only. The full
// row lays a new tmpfs over TARGET, which hides the old.bin made by the test, so the script writes
// one of its own.
const Case kCases[] = {
    {"read-only target", "mount --bind \"$T\" \"$T\" && mount -o remount,bind,ro \"$T\"",
     "write-protected", "Schijf is schrijfbeveiligd"},
    {"full target", "mount -t tmpfs -o size=64k tmpfs \"$T\" && printf old > \"$T/old.bin\"",
     std::nullopt, "Schijf vol"},
};

// googletest calls this to show a row's parameter; without it a failing row would appear as raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class InterpreterCopy : public testing::TestWithParam<Case> {};

// Tries to replace an existing file on a target that cannot take the new one. The old file must
// stay whole and nothing half-written may be left next to it.
TEST_P(InterpreterCopy, FailedCopyLeavesNoPartialTarget) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    TemporaryDirectory fixture;
    fs::create_directories(fixture.path() / "TARGET");
    write_file(fixture.path() / "TARGET" / "old.bin", "old");
    // 1 << 20 is 1048576 bytes, sixteen times the 64 KiB of the full row's tmpfs, so the copy
    // there must run out of space partway.
    write_file(fixture.path() / "big.bin", std::string(1 << 20, 'z'));
    // "/y" answers the question about overwriting beforehand. Without it the copy would be refused
    // for lack of a terminal and never reach the disk's error.
    ProcessResult result =
        run_with_mount(fixture.path(), c.mount_script, "copy big.bin TARGET\\old.bin /y");
    // Making a mount namespace usually takes privileges a test run may not have. That says nothing
    // about the interpreter, so the row is skipped, not failed.
    if (result.output.find("MOUNTED") == std::string::npos) {
        GTEST_SKIP() << "no private mounts here: " << result.output;
    }
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_NE(result.exit_code(), 0) << result.output;
    EXPECT_NE(result.output.find(std::string(c.message) + " - big.bin"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("0 bestand(en) gekopieerd"), std::string::npos) << result.output;
    EXPECT_EQ(result.record("fault"), c.fault) << result.report;
    // The blank before the newline is the listing's last newline, turned into a space by tr. A
    // matching line means old.bin is the only entry, hidden names included, so a leftover
    // temporary file would fail here.
    EXPECT_NE(result.output.find("LEFT:old.bin \n"), std::string::npos) << result.output;
    // A copy that wrote straight into old.bin would have cut it short before the disk ran full.
    EXPECT_NE(result.output.find("OLD:old\n"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Rows, InterpreterCopy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

// At the terminal, as the tool's empty command leaves the operator: the
// prompt, a command's output below it, cls clearing the screen, exit ending.
const std::string_view kWelcome =
    "KARVELON-opdrachtinterpreter. EXIT: terug naar KARVELON; HELP: de opdrachten.";

// Rows and columns count from 1. Each step waits until the next prompt stands on its expected row
// before anything is checked or typed, as the output arrives at its own pace.
TEST(InterpreterInteractive, PromptOutputAndClsAsTheOperatorSeesThem) {
    TemporaryDirectory fixture;
    const std::string prompt = fixture.path().string() + ">";
    // Wide enough for the first line and the prompt on one row however long
    // the temporary directory's name is.
    pty::PtySession terminal(25, std::max(120, static_cast<int>(prompt.size()) + 20));
    terminal.start({.program = kInterpreter,
                    .arguments = {},
                    .environment = pty::terminal_environment(),
                    .working_directory = fixture.path(),
                    .stdout_file = {}});
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.row_text(2).starts_with(prompt); }))
        << terminal.dump();
    EXPECT_EQ(terminal.row_text(1).substr(0, kWelcome.size()), kWelcome);

    terminal.send("echo hallo\r");
    // The typed command stays behind the prompt on row 2, its output takes row 3, and so the next
    // prompt is due on row 4.
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.row_text(4).starts_with(prompt); }))
        << terminal.dump();
    // The blank after the word shows that nothing was printed directly behind it.
    EXPECT_EQ(terminal.row_text(3).substr(0, 6), "hallo ");

    terminal.send("cls\r");
    // Row 1 still holds the welcome line until the screen is cleared, so the prompt there marks
    // the new screen. A last nonblank column of 0 means an empty row.
    ASSERT_TRUE(terminal.wait_until([&] {
        return terminal.row_text(1).starts_with(prompt) && terminal.last_nonblank_column(2) == 0;
    })) << terminal.dump();
    EXPECT_EQ(terminal.last_nonblank_column(3), 0) << terminal.dump();
    // The cursor stands one column past the prompt: a prompt of 7 characters leaves it in column
    // 8.
    EXPECT_EQ(terminal.cursor(), (pty::Position{1, static_cast<int>(prompt.size()) + 1}));

    terminal.send("exit\r");
    auto status = terminal.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << terminal.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

// Ctrl-C drops the half-typed line and gives a new prompt; the session goes
// on. The prompt follows "prompt" with its $ codes, "echo off" hides it, and
// "D:" is refused while "C:" is the drive it is on.
TEST(InterpreterInteractive, CtrlCGivesANewPromptAndThePromptFollowsPrompt) {
    TemporaryDirectory fixture;
    const std::string prompt = fixture.path().string() + ">";
    // The longest row checked is the prompt with "echo half getypt^C" behind it, 18 characters
    // more, so 30 spare columns keep it from wrapping and shifting the row numbers.
    pty::PtySession terminal(25, std::max(120, static_cast<int>(prompt.size()) + 30));
    terminal.start({.program = kInterpreter,
                    .arguments = {},
                    .environment = pty::terminal_environment(),
                    .working_directory = fixture.path(),
                    .stdout_file = {}});
    // Cuts the blanks at the end of a row so that it can be compared whole. On a blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the text becomes empty.
    const auto row = [&terminal](int number) {
        std::string text = terminal.row_text(number);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    ASSERT_TRUE(terminal.wait_until([&] { return row(2).starts_with(prompt); })) << terminal.dump();

    // No "\r" is sent, so the line stays unfinished. The wait for its echo makes sure that all of
    // it is on the row before the interrupt arrives.
    terminal.send("echo half getypt");
    ASSERT_TRUE(terminal.wait_until([&] { return row(2).ends_with("half getypt"); }))
        << terminal.dump();
    terminal.send("\x03");
    // Equality, not just a prefix: nothing of the dropped line may come back behind the new
    // prompt.
    ASSERT_TRUE(terminal.wait_until([&] { return row(3) == prompt; })) << terminal.dump();
    EXPECT_EQ(row(2), prompt + "echo half getypt^C");

    // $n gives the drive letter, $g ">" and $q "=", which makes "C>=" from the next prompt on.
    terminal.send("prompt $n$g$q\r");
    ASSERT_TRUE(terminal.wait_until([&] { return row(4) == "C>="; })) << terminal.dump();
    // The command stands on row 4, the refusal on row 5 and the next prompt, still with C, on row
    // 6.
    terminal.send("D:\r");
    ASSERT_TRUE(terminal.wait_until([&] { return row(6) == "C>="; })) << terminal.dump();
    EXPECT_EQ(row(5), "Ongeldige stationsaanduiding");

    terminal.send("echo off\r");
    // Sent without a wait, because after "echo off" there is no prompt to wait for. That command
    // prints nothing either, so this line's echo lands on row 7 and its output on row 8.
    terminal.send("echo stil\r");
    ASSERT_TRUE(terminal.wait_until([&] { return row(8) == "stil"; })) << terminal.dump();
    EXPECT_EQ(row(6), "C>=echo off");
    EXPECT_EQ(row(7), "echo stil");  // the terminal's own echo, with no prompt before it
    // Row 9 is where a prompt would stand if "echo off" had not hidden it.
    EXPECT_EQ(terminal.last_nonblank_column(9), 0) << terminal.dump();

    terminal.send("exit\r");
    auto status = terminal.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << terminal.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

}  // namespace
}  // namespace karvelon::process
