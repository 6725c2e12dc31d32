// Faults while the dialogue runs: a starting directory that cannot take the
// new directory, an interpreter killed under a command, a terminal that hangs
// up, a resize and SIGTERM. After each the received files are still there,
// the terminal is in the modes it had, no process of the run is left and the
// exit status is 0.
//
// The tool is started as an operator starts it: as a job of a job-control
// shell. As the leader of its own session it would hide leftovers, because
// the kernel hangs up the terminal's foreground group when a session leader
// ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/process_table.h"
#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExeNamePrompt = "Naam van EXE-bestand zonder extensie:? ";

// Statement counters of the script, as a report shows them.
constexpr int kMakeDirectoryCounter = 450;
constexpr int kCopySetCounter = 460;

constexpr auto kProcessDeadline = 5s;

struct ReceivedFile {
    std::string name;
    std::string content;
};

std::vector<ReceivedFile> small_file_set() {
    return {{"TEST.P01", "part one\n"}, {"TEST.P02", "part two\n"}, {"TEST.7PL", "single\n"}};
}

// A starting directory with a received file set, and a run whose every
// interpreter and outside program writes its pid down, so that a test can
// see afterwards that none of them is left.
class FaultFixture : public ToolFixture {
  public:
    explicit FaultFixture(std::vector<ReceivedFile> received = small_file_set())
        : received_(std::move(received)) {
        for (const ReceivedFile& file : received_) write_file(start() / file.name, file.content);
        write_file(start() / "7plus.exe", "stand-in decoder\n");
        write_file(start() / "auto7.exe", "stand-in auto decoder\n");
        // The interpreter's parent is the tool.
        write_script(bin() / "pid-cmd", "echo $$ >>'" + pids().string() + "'\necho $PPID >'" +
                                            (root() / "tool.pid").string() + "'\nexec '" +
                                            (bin() / "recording-cmd").string() + "' \"$@\"\n");
        for (const char* name : {"auto7", "pkunzip", "arj", "lha"}) add_standin(name, "");
    }

    fs::path pids() const { return root() / "pids"; }

    // An outside program that logs its pid, its arguments and its directory,
    // then runs `body`.
    void add_standin(const std::string& name, std::string_view body) const {
        write_script(bin() / name, "echo $$ >>'" + pids().string() + "'\necho \"" + name +
                                       " $* | $(basename \"$PWD\")\" >>'" +
                                       (root() / "programs.log").string() + "'\n" +
                                       std::string(body));
    }

    // An outside program that notes its pid in the file returned and then
    // waits as one process, so that a signal meant for it reaches it.
    fs::path add_slow_standin(const std::string& name) const {
        fs::path pid_file = root() / (name + ".pid");
        add_standin(name, "echo $$ >'" + pid_file.string() + "'\nexec sleep 30\n");
        return pid_file;
    }

    Command tool() const { return command((bin() / "pid-cmd").string()); }

    std::vector<pid_t> recorded_pids() const {
        std::vector<pid_t> result;
        for (const std::string& line : lines_of(pids())) result.push_back(std::stoi(line));
        return result;
    }
    std::optional<pid_t> tool_pid() const {
        const auto lines = lines_of(root() / "tool.pid");
        if (lines.empty()) return std::nullopt;
        return std::stoi(lines.front());
    }

    // Each received file, with its content, in `start` or in the new directory
    // TEST under it.
    void expect_received_files_kept(const fs::path& start) const {
        for (const ReceivedFile& file : received_) {
            const bool in_start = fs::exists(start / file.name);
            const bool in_b = fs::exists(start / "TEST" / file.name);
            EXPECT_TRUE(in_start || in_b) << file.name << " is lost";
            if (in_start) {
                EXPECT_EQ(read_file(start / file.name), file.content) << file.name;
            }
            if (in_b) {
                EXPECT_EQ(read_file(start / "TEST" / file.name), file.content) << file.name;
            }
        }
    }

  private:
    std::vector<ReceivedFile> received_;
};

enum class Start {
    job_control_shell,      // a job of an interactive shell: the ordinary start
    session_leader,         // alone in the terminal, as a terminal window runs a program
    hangup_ignoring_shell,  // a job of a shell that ignores the hang-up itself
};

// The tool in a pseudo-terminal, with the terminal's modes noted before it
// starts.
class FaultRun {
  public:
    FaultRun(const FaultFixture& fixture, const Command& tool, Start how = Start::job_control_shell)
        : fixture_(fixture), how_(how), modes_before_(session.terminal_modes()) {
        session.start(how == Start::session_leader ? tool : from_shell(tool));
    }
    ~FaultRun() {
        // What a failed test leaves running is the test's to end.
        for (pid_t pid : fixture_.recorded_pids()) {
            if (testing_support::is_running(pid)) ::kill(pid, SIGKILL);
        }
    }
    FaultRun(const FaultRun&) = delete;
    FaultRun& operator=(const FaultRun&) = delete;

    void to_extension_question() {
        ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
        question_ = {24, 1, kExtensionPrompt};
    }
    void to_base_name_question(std::string_view choice = "1") {
        ASSERT_NO_FATAL_FAILURE(to_extension_question());
        ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, choice)) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
        question_ = {23, 11, kBasePrompt};
    }
    void to_unpack_question() {
        ASSERT_NO_FATAL_FAILURE(to_base_name_question());
        ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
        question_ = {24, 11, kUnpackPrompt};
    }
    void to_archive_question() {
        ASSERT_NO_FATAL_FAILURE(to_unpack_question());
        ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "j")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 1, kPartsNumberPrompt)) << session.dump();
        question_ = {24, 1, kPartsNumberPrompt};
    }
    void to_exe_name_question() {
        ASSERT_NO_FATAL_FAILURE(to_archive_question());
        ASSERT_TRUE(answer_prompt(session, 24, 1, kPartsNumberPrompt, "4")) << session.dump();
        ASSERT_TRUE(wait_for_prompt(session, 24, 11, kExeNamePrompt)) << session.dump();
        question_ = {24, 11, kExeNamePrompt};
    }
    // Answers the question that the last of the walks above came to.
    void answer_question(std::string_view line) {
        ASSERT_TRUE(answer_prompt(session, question_.row, question_.column, question_.prompt, line))
            << session.dump();
    }

    void signal_tool(int signal_number) const {
        const std::optional<pid_t> pid = fixture_.tool_pid();
        ASSERT_TRUE(pid.has_value()) << "no command has told the tool's pid";
        ASSERT_EQ(::kill(*pid, signal_number), 0);
    }

    // Exit status 0, nothing left running; and unless the terminal is gone,
    // its modes as before and the cursor shown.
    void expect_clean_ending(bool terminal_gone = false) {
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session.dump();
        if (how_ == Start::session_leader) {
            EXPECT_TRUE(status->exited_with(0)) << *status;
        } else {
            EXPECT_EQ(lines_of(fixture_.root() / "tool.status"), std::vector<std::string>{"0"});
        }
        if (!terminal_gone) {
            EXPECT_EQ(describe_mode_difference(modes_before_, session.terminal_modes()), "");
            EXPECT_TRUE(session.cursor_visible()) << session.dump();
            EXPECT_TRUE(whole_screen_scrolls(session)) << "a scroll region is left set";
        }
        const std::vector<pid_t> pids = fixture_.recorded_pids();
        EXPECT_FALSE(pids.empty());
        session.wait_until([&] { return std::ranges::none_of(pids, testing_support::is_running); },
                           kProcessDeadline);
        for (pid_t pid : pids)
            EXPECT_FALSE(testing_support::is_running(pid)) << "process " << pid << " is left";
    }

    PtySession session{25, 80};

  private:
    // The shell's job is a plain shell that runs the tool and notes its
    // exit status, which a hung-up job-control shell cannot pass on.
    Command from_shell(Command tool) const {
        const std::string status_file = (fixture_.root() / "tool.status").string();
        const std::string noting =
            "\"$@\"\nstatus=$?\necho $status >'" + status_file + "'\nexit $status\n";
        std::string script = how_ == Start::hangup_ignoring_shell ? "trap '' HUP\n" : "";
        script += "set -m\nnoting=$1\nshift\n/bin/sh -c \"$noting\" sh \"$@\"\n";
        std::vector<std::string> arguments = {"-c", script, "sh", noting, tool.program.string()};
        arguments.insert(arguments.end(), tool.arguments.begin(), tool.arguments.end());
        tool.program = "/bin/sh";
        tool.arguments = arguments;
        return tool;
    }

    struct Question {
        int row = 0;
        int column = 0;
        std::string_view prompt;
    };

    const FaultFixture& fixture_;
    Start how_;
    termios modes_before_;
    Question question_;
};

// The report's characters and colours on the row where it stands.
void expect_report(const PtySession& s, int error, int counter) {
    const std::string report =
        "Error " + std::to_string(error) + "  at pgm-ctr: " + std::to_string(counter) + " ";
    const int row = find_row(s, "Error ");
    ASSERT_NE(row, 0) << s.dump();
    EXPECT_EQ(s.text(row, 1, static_cast<int>(report.size())), report) << s.dump();
    EXPECT_EQ(s.cell(row, 1).foreground, terminal_colour(7));
    EXPECT_EQ(s.cell(row, 1).background, terminal_colour(0));
    EXPECT_EQ(s.cursor(), (Position{row, static_cast<int>(report.size()) + 1}));
}

// The tool started in a mount namespace of its own once `setup` (a shell
// script, $1 the starting directory) has run there. With `copy_out`, the
// starting directory as the tool left it is copied there afterwards, for
// mounts that end with the namespace.
Command in_private_mounts(const FaultFixture& fixture, const std::string& setup,
                          const fs::path& copy_out = {}) {
    Command command = fixture.tool();
    // The directory entered before the mounts is the one under them.
    const std::string run = copy_out.empty()
                                ? "cd \"$1\" && exec \"$2\"\n"
                                : "cd \"$1\" && \"$2\"\nstatus=$?\ncp -a \"$1\"/. \"$3\"/\n"
                                  "exit $status\n";
    command.arguments = {"--mount",
                         "--propagation",
                         "private",
                         "--",
                         "/bin/sh",
                         "-c",
                         "set -e\n" + setup + "set +e\n" + run,
                         "sh",
                         fixture.start().string(),
                         command.program.string(),
                         copy_out.string()};
    command.program = "/usr/bin/unshare";
    return command;
}

struct WriteProtectedCase {
    const char* name;
    bool b_exists;  // B made beforehand, so that md finds it and copy meets the protection
    const char* setup;
    int counter;
    std::vector<std::string> commands;
};

class WriteProtected : public testing::TestWithParam<WriteProtectedCase> {};

// The interpreter meets EROFS, reports a write-protected medium, and the tool
// ends with its report at that command; nothing was deleted.
TEST_P(WriteProtected, EndsWithError70AndTheReceivedFilesStay) {
    const WriteProtectedCase& c = GetParam();
    FaultFixture fixture;
    if (auto refused = process::private_mounts_refused(fixture.root())) GTEST_SKIP() << *refused;
    if (c.b_exists) fs::create_directory(fixture.start() / "TEST");
    FaultRun run(fixture, in_private_mounts(fixture, c.setup));
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    expect_report(run.session, 70, c.counter);
    EXPECT_EQ(fixture.command_log(), handed_over(c.commands));
    fixture.expect_received_files_kept(fixture.start());
    EXPECT_TRUE(fs::exists(fixture.start() / "7plus.exe"));
    EXPECT_TRUE(fs::exists(fixture.start() / "auto7.exe"));
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, WriteProtected,
    testing::Values(
        WriteProtectedCase{"StartingDirectory",
                           false,
                           "mount --bind \"$1\" \"$1\"\nmount -o remount,bind,ro \"$1\"\n",
                           kMakeDirectoryCounter,
                           {"dir/w", "dir/w", "md TEST"}},
        WriteProtectedCase{"NewDirectory",
                           true,
                           "mount --bind \"$1/TEST\" \"$1/TEST\"\n"
                           "mount -o remount,bind,ro \"$1/TEST\"\n",
                           kCopySetCounter,
                           {"dir/w", "dir/w", "md TEST", "copy TEST.p* TEST"}}),
    [](const testing::TestParamInfo<WriteProtectedCase>& param) { return param.param.name; });

struct FullCase {
    const char* name;
    const char* extension;
    std::string pattern;
    std::vector<ReceivedFile> received;
};

class FullFilesystem : public testing::TestWithParam<FullCase> {};

// The starting directory on a 64k filesystem that holds the received set but
// has no room for its copy: no device failure, so the dialogue goes on, but
// the received set is not deleted.
TEST_P(FullFilesystem, TheDialogueGoesOnAndTheReceivedFilesStay) {
    const FullCase& c = GetParam();
    FaultFixture fixture(c.received);
    if (auto refused = process::private_mounts_refused(fixture.root())) GTEST_SKIP() << *refused;
    const fs::path seed = fixture.root() / "seed";
    const fs::path after = fixture.root() / "after";
    fs::create_directory(after);
    FaultRun run(fixture, in_private_mounts(fixture,
                                            "cp -a \"$1\" '" + seed.string() +
                                                "'\nmount -t tmpfs -o size=64k karvelon-full "
                                                "\"$1\"\ncp -a '" +
                                                seed.string() + "'/. \"$1\"/\n",
                                            after));
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question(c.extension));
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    // The copy's failure stays on the screen until Enter: the next clearing
    // of the screen would take it away before it is read.
    ASSERT_TRUE(run.session.wait_until([&] {
        return find_row(run.session, "Druk op Enter om verder te gaan") != 0;
    })) << run.session.dump();
    EXPECT_NE(find_row(run.session, "Schijf vol"), 0) << run.session.dump();
    int pauses = 0;
    ASSERT_TRUE(answer_prompt_after_pauses(run.session, 24, 11, kUnpackPrompt, "n", pauses))
        << run.session.dump();
    EXPECT_GE(pauses, 1);
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());

    std::vector<std::string> expected = decoding_commands("TEST", c.pattern);
    expected.erase(std::find(expected.begin(), expected.end(), "del TEST" + c.pattern));
    EXPECT_EQ(fixture.command_log(), handed_over(expected));
    EXPECT_EQ(find_row(run.session, "Error"), 0) << run.session.dump();
    ASSERT_TRUE(fs::is_directory(after / "TEST")) << "the copy-out did not happen";
    fixture.expect_received_files_kept(after);
    for (const ReceivedFile& file : c.received) {
        EXPECT_TRUE(fs::exists(after / file.name)) << file.name;
        // Too large for the room left: no copy, not even a partial one.
        if (file.content.size() > 16384) {
            EXPECT_FALSE(fs::exists(after / "TEST" / file.name)) << file.name;
        }
    }
}

// Each set is larger than the room left once it is in place.
INSTANTIATE_TEST_SUITE_P(Tmpfs, FullFilesystem,
                         testing::Values(FullCase{"Parts",
                                                  "1",
                                                  ".p* ",
                                                  {{"TEST.P01", std::string(20000, '1')},
                                                   {"TEST.P02", std::string(20000, '2')},
                                                   {"TEST.7PL", "single\n"}}},
                                         FullCase{"Single",
                                                  "2",
                                                  ".7pl ",
                                                  {{"TEST.P01", "part one\n"},
                                                   {"TEST.P02", "part two\n"},
                                                   {"TEST.7PL", std::string(40000, '7')}}}),
                         [](const testing::TestParamInfo<FullCase>& param) {
                             return param.param.name;
                         });

struct KilledCase {
    const char* name;
    const char* auto7_body;  // what the decoder stand-in does after it has logged
    int signal_from_test;    // 0: the stand-in does it itself
    const char* bug;         // why the case is skipped, until the tool is mended
};

class InterpreterKilled : public testing::TestWithParam<KilledCase> {};

// The interpreter dies by a signal while it runs the decoder: the tool takes
// the terminal back and goes on with the script, in the directory it had.
TEST_P(InterpreterKilled, TheDialogueGoesOn) {
    const KilledCase& c = GetParam();
    if (c.bug != nullptr) GTEST_SKIP() << c.bug;
    FaultFixture fixture;
    const fs::path parent_file = fixture.root() / "interpreter.pid";
    const fs::path running = fixture.root() / "decoder-running";
    fixture.add_standin("auto7", "echo $PPID >'" + parent_file.string() + "'\n: >'" +
                                     running.string() + "'\n" + std::string(c.auto7_body));
    FaultRun run(fixture, fixture.tool());
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    if (c.signal_from_test != 0) {
        ASSERT_TRUE(run.session.wait_until([&] { return fs::exists(running); }));
        const pid_t interpreter = std::stoi(lines_of(parent_file).at(0));
        ASSERT_EQ(::kill(interpreter, c.signal_from_test), 0);
    }
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands("TEST", ".p* ")));
    EXPECT_EQ(fixture.program_log(), std::vector<std::string>{"auto7  | TEST"});
    // The copies of the two programs were deleted inside TEST, not in the start.
    EXPECT_FALSE(fs::exists(fixture.start() / "TEST" / "7plus.exe"));
    EXPECT_TRUE(fs::exists(fixture.start() / "7plus.exe"));
    fixture.expect_received_files_kept(fixture.start());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterpreterKilled,
    testing::Values(KilledCase{"KillByTheCommand", "kill -KILL $PPID\n", 0, nullptr},
                    KilledCase{"Usr1ByTheCommand", "kill -USR1 $PPID\n", 0, nullptr},
                    KilledCase{"KillFromOutside", "exec sleep 30\n", SIGKILL, nullptr}),
    [](const testing::TestParamInfo<KilledCase>& param) { return param.param.name; });

// The interpreter killed outright under the copy of the received set, before
// it has copied anything: the copy failed, so the received set is not
// deleted.
TEST(InterpreterKilledUnderTheCopy, TheReceivedFilesStay) {
    FaultFixture fixture;
    const fs::path killing = fixture.bin() / "killed-cmd";
    write_script(killing, "[ \"$1\" = '/C copy TEST.p* TEST' ] && kill -KILL $$\nexec '" +
                              (fixture.bin() / "pid-cmd").string() + "' \"$@\"\n");
    FaultRun run(fixture, fixture.command(killing.string()));
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    const auto log = fixture.command_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "/C del TEST.p* "), 0);
    for (const char* name : {"TEST.P01", "TEST.P02"}) {
        EXPECT_TRUE(fs::exists(fixture.start() / name)) << name << " is lost";
    }
    fixture.expect_received_files_kept(fixture.start());
}

// The interpreter killed after the copy of the received set is whole: a
// command ended by a signal did not succeed, so the received set is not
// deleted, though its copies would pass the check before a delete.
TEST(InterpreterKilledAfterTheCopy, TheReceivedFilesStay) {
    FaultFixture fixture;
    const fs::path killing = fixture.bin() / "killed-after-cmd";
    write_script(killing, "'" + (fixture.bin() / "pid-cmd").string() +
                              "' \"$@\"\nstatus=$?\n"
                              "[ \"$1\" = '/C copy TEST.p* TEST' ] && kill -KILL $$\n"
                              "exit $status\n");
    FaultRun run(fixture, fixture.command(killing.string()));
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, kUnpackPrompt, "n")) << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    const auto log = fixture.command_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "/C copy TEST.p* TEST"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "/C del TEST.p* "), 0);
    // The copies are whole, and the parts are still in the start as well.
    for (const ReceivedFile& part : small_file_set()) {
        if (part.name == "TEST.7PL") continue;
        for (const fs::path& dir : {fixture.start(), fixture.start() / "TEST"}) {
            ASSERT_TRUE(fs::exists(dir / part.name)) << part.name << " is not in " << dir;
            EXPECT_EQ(read_file(dir / part.name), part.content) << dir / part.name;
        }
    }
    fixture.expect_received_files_kept(fixture.start());
}

std::vector<int> pty_masters() {
    std::vector<int> fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.filename() == "ptmx") {
            fds.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return fds;
}

// The master side of a session's terminal: the one descriptor of the pty
// multiplexer that was not open before the session was made.
int new_master(const std::vector<int>& before) {
    for (int fd : pty_masters()) {
        if (std::find(before.begin(), before.end(), fd) == before.end()) return fd;
    }
    return -1;
}

// As when the terminal window is closed: the master side goes and the kernel
// hangs the terminal up. The descriptor number stays taken (by /dev/null),
// so the session still owns what it will close.
void hang_up(int master) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    ASSERT_EQ(::dup3(null, master, O_CLOEXEC), master);
    ::close(null);
}

enum class Moment { decode_question, base_name_question, during_command };

struct HangUpCase {
    const char* name;
    Start how;
    Moment moment;
};

class HangUp : public testing::TestWithParam<HangUpCase> {};

// A tool that leads its session gets SIGHUP; one under a shell that ignores
// the hang-up only finds its keyboard at an end.
TEST_P(HangUp, TheToolEndsQuietly) {
    const HangUpCase& c = GetParam();
    FaultFixture fixture;
    const fs::path slow = fixture.add_slow_standin("auto7");
    const std::vector<int> before = pty_masters();
    FaultRun run(fixture, fixture.tool(), c.how);
    const int master = new_master(before);
    ASSERT_GE(master, 0);
    if (c.moment == Moment::decode_question) {
        ASSERT_TRUE(wait_for_prompt(run.session, 21, 1, kDecodePrompt)) << run.session.dump();
    } else {
        ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    }
    if (c.moment == Moment::during_command) {
        ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
        ASSERT_TRUE(run.session.wait_until([&] { return fs::exists(slow); }));
    }
    ASSERT_NO_FATAL_FAILURE(hang_up(master));
    if (c.moment == Moment::decode_question) {
        const auto status = run.session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << "the tool did not end";
        EXPECT_TRUE(status->exited_with(0)) << *status;
    } else {
        ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending(true));
    }
    fixture.expect_received_files_kept(fixture.start());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, HangUp,
    testing::Values(
        HangUpCase{"LeaderAtTheDecodeQuestion", Start::session_leader, Moment::decode_question},
        HangUpCase{"LeaderAtTheBaseNameQuestion", Start::session_leader,
                   Moment::base_name_question},
        HangUpCase{"LeaderWhileTheDecoderRuns", Start::session_leader, Moment::during_command},
        HangUpCase{"UnderAShellAtTheBaseNameQuestion", Start::hangup_ignoring_shell,
                   Moment::base_name_question}),
    [](const testing::TestParamInfo<HangUpCase>& param) { return param.param.name; });

struct SizeCase {
    int rows;
    int columns;
};

struct ResizeCase {
    const char* name;
    std::vector<SizeCase> sizes;  // one after another while the answer is half typed
    bool moves_nothing;           // the terminal keeps every cell where it was
};

class Resize : public testing::TestWithParam<ResizeCase> {};

// The terminal changes size while the base name is half typed; the rest of
// the answer is typed at the end size.
TEST_P(Resize, TheAnswerStillWorks) {
    const ResizeCase& c = GetParam();
    FaultFixture fixture;
    FaultRun run(fixture, fixture.tool());
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    PtySession& s = run.session;
    s.send("TE");
    ASSERT_TRUE(wait_for_prompt(s, 23, 11, std::string(kBasePrompt) + "TE")) << s.dump();
    for (const SizeCase& size : c.sizes) {
        s.resize(size.rows, size.columns);
        // The kernel tells the foreground group; told again, as a terminal may.
        ASSERT_NO_FATAL_FAILURE(run.signal_tool(SIGWINCH));
        s.pump();
    }
    // The echo goes on at the terminal's cursor, wherever the terminal has
    // moved the half-typed line; unmoved, the whole answer stands there.
    const Position cursor = s.cursor();
    s.send("ST");
    EXPECT_TRUE(s.wait_until([&] {
        return s.cursor() == Position{cursor.row, cursor.column + 2} &&
               s.text(cursor.row, cursor.column, 2) == "ST";
    })) << s.dump();
    if (c.moves_nothing) {
        EXPECT_EQ(s.text(23, 11, static_cast<int>(kBasePrompt.size()) + 4),
                  std::string(kBasePrompt) + "TEST");
    }
    s.send("\r");
    if (s.rows() >= 25 && s.columns() >= 80) {
        ASSERT_TRUE(answer_prompt(s, 24, 11, kUnpackPrompt, "n")) << s.dump();
    } else {
        // Drawn for 25 rows and 80 columns: only where the terminal lets it.
        // The question's row is found first, then answered there.
        ASSERT_TRUE(s.wait_until([&] {
            const int row = find_row(s, kUnpackPrompt);
            return row != 0 && s.cursor_visible() && s.cursor().row == row;
        })) << s.dump();
        const int row = find_row(s, kUnpackPrompt);
        const int column = static_cast<int>(s.row_text(row).find(kUnpackPrompt)) + 1;
        ASSERT_TRUE(answer_prompt(s, row, column, kUnpackPrompt, "n")) << s.dump();
    }
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands("TEST", ".p* ")));
    fixture.expect_received_files_kept(fixture.start());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Resize,
                         testing::Values(ResizeCase{"Larger", {{30, 100}}, true},
                                         ResizeCase{"LargerAndBack", {{30, 100}, {25, 80}}, true},
                                         ResizeCase{"SmallerAndBack", {{20, 60}, {25, 80}}, false},
                                         ResizeCase{"NarrowerAndBack", {{25, 40}, {25, 80}}, false},
                                         ResizeCase{"StaysSmaller", {{20, 60}}, false}),
                         [](const testing::TestParamInfo<ResizeCase>& param) {
                             return param.param.name;
                         });

struct TermCase {
    const char* name;
    void (*walk)(FaultRun&);  // to the prompt, or to the one before the slow command
    const char* slow;         // the slow program, when a command is to be running
    const char* answer;       // what starts the slow command
};

class Sigterm : public testing::TestWithParam<TermCase> {};

TEST_P(Sigterm, EndsWithStatusZeroTheTerminalGivenBackAndTheCommandGone) {
    const TermCase& c = GetParam();
    FaultFixture fixture;
    std::optional<fs::path> slow_pid;
    if (c.slow != nullptr) slow_pid = fixture.add_slow_standin(c.slow);
    FaultRun run(fixture, fixture.tool());
    ASSERT_NO_FATAL_FAILURE(c.walk(run));
    if (c.slow != nullptr) {
        ASSERT_NO_FATAL_FAILURE(run.answer_question(c.answer));
        ASSERT_TRUE(run.session.wait_until([&] { return fs::exists(*slow_pid); }))
            << run.session.dump();
    }
    ASSERT_NO_FATAL_FAILURE(run.signal_tool(SIGTERM));
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    EXPECT_EQ(find_row(run.session, "Error"), 0) << run.session.dump();
    fixture.expect_received_files_kept(fixture.start());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Sigterm,
    testing::Values(TermCase{"AtTheExtensionQuestion",
                             [](FaultRun& r) { r.to_extension_question(); }, nullptr, nullptr},
                    TermCase{"AtTheBaseNameQuestion",
                             [](FaultRun& r) { r.to_base_name_question(); }, nullptr, nullptr},
                    TermCase{"AtTheUnpackQuestion", [](FaultRun& r) { r.to_unpack_question(); },
                             nullptr, nullptr},
                    TermCase{"AtTheArchiveQuestion", [](FaultRun& r) { r.to_archive_question(); },
                             nullptr, nullptr},
                    TermCase{"AtTheExeNameQuestion", [](FaultRun& r) { r.to_exe_name_question(); },
                             nullptr, nullptr},
                    TermCase{"WhileTheDecoderRuns", [](FaultRun& r) { r.to_base_name_question(); },
                             "auto7", "TEST"},
                    TermCase{"WhileTheSelfExtractorRuns",
                             [](FaultRun& r) { r.to_exe_name_question(); }, "SLOW", "SLOW"}),
    [](const testing::TestParamInfo<TermCase>& param) { return param.param.name; });

struct PassedOnCase {
    const char* name;
    int to_tool;
    const char* received;  // as the command's trap names it
};

class PassedOn : public testing::TestWithParam<PassedOnCase> {};

// An ending signal reaches a running command too: a hang-up as itself, so
// that a program that saves its work on a hang-up does so, and every other
// ending as a request to end. The command is the interpreter's stand-in
// itself, so that the tool, which ends whatever is left once its child has
// gone, cannot end the one that notes the signal before it has noted it.
TEST_P(PassedOn, TheRunningCommandGetsTheSignal) {
    const PassedOnCase& c = GetParam();
    FaultFixture fixture;
    const fs::path got = fixture.root() / "decoder-got";
    const fs::path running = fixture.root() / "decoder-running";
    std::string noting =
        "if [ \"$1\" = '/C auto7' ]; then\necho $$ >>'" + fixture.pids().string() + "'\n";
    for (const char* name : {"HUP", "TERM"})
        noting += std::string("trap 'echo ") + name + " >>\"" + got.string() + "\"; exit 0' " +
                  name + "\n";
    noting += ": >'" + running.string() + "'\nwhile :; do sleep 1; done\nfi\nexec '" +
              (fixture.bin() / "pid-cmd").string() + "' \"$@\"\n";
    const fs::path noting_cmd = fixture.bin() / "noting-cmd";
    write_script(noting_cmd, noting);
    FaultRun run(fixture, fixture.command(noting_cmd.string()));
    ASSERT_NO_FATAL_FAILURE(run.to_base_name_question());
    ASSERT_NO_FATAL_FAILURE(run.answer_question("TEST"));
    ASSERT_TRUE(run.session.wait_until([&] { return fs::exists(running); })) << run.session.dump();
    ASSERT_NO_FATAL_FAILURE(run.signal_tool(c.to_tool));
    ASSERT_NO_FATAL_FAILURE(run.expect_clean_ending());
    EXPECT_EQ(lines_of(got), std::vector<std::string>{c.received});
    fixture.expect_received_files_kept(fixture.start());
}

INSTANTIATE_TEST_SUITE_P(Signals, PassedOn,
                         testing::Values(PassedOnCase{"Hangup", SIGHUP, "HUP"},
                                         PassedOnCase{"Terminate", SIGTERM, "TERM"},
                                         PassedOnCase{"UserSignal", SIGUSR1, "TERM"}),
                         [](const testing::TestParamInfo<PassedOnCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace karvelon::pty
