// dir /p and more as the operator sees them in a terminal of 10 rows: one
// screen, the wait with its text on the last row, any key for the next
// screen, and Ctrl-C to stop. Without /p, and into a pipe or file, nothing
// waits.
#include <gtest/gtest.h>

#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

constexpr int kRows = 10;

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// F01.TXT to F20.TXT.
void twenty_files(const fs::path& root) {
    for (int i = 1; i <= 20; ++i) {
        std::string name = (i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT";
        write_file(root / name, "x");
    }
}

std::string lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "regel " + std::to_string(i) + "\n";
    return text;
}

class Paging : public testing::Test {
  protected:
    void start(const std::string& line) {
        terminal_.start({.program = kInterpreter,
                         .arguments = {"/C", line},
                         .environment = pty::terminal_environment(),
                         .working_directory = fixture_.path(),
                         .stdout_file = {}});
    }
    // The pause text on the last row, with the key read one at a time.
    bool waits_with(std::string_view text) {
        return terminal_.wait_until([&] {
            return trimmed(terminal_.row_text(kRows)) == text &&
                   (terminal_.terminal_modes().c_lflag & ICANON) == 0;
        });
    }
    std::string row(int number) const { return trimmed(terminal_.row_text(number)); }

    TemporaryDirectory fixture_;
    pty::PtySession terminal_{kRows, 80};
};

TEST_F(Paging, DirSlashPStopsAfterEachScreen) {
    twenty_files(fixture_.path());
    start("dir /p /b");
    ASSERT_TRUE(waits_with("Druk op een toets om door te gaan . . .")) << terminal_.dump();
    EXPECT_EQ(row(1), "F01.TXT");
    EXPECT_EQ(row(9), "F09.TXT");
    terminal_.send(" ");
    // The next screen: nine more names, the pause again at the bottom.
    ASSERT_TRUE(terminal_.wait_until([&] { return row(9) == "F18.TXT"; })) << terminal_.dump();
    ASSERT_TRUE(waits_with("Druk op een toets om door te gaan . . .")) << terminal_.dump();
    terminal_.send("x");
    std::optional<pty::ExitStatus> status = terminal_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << terminal_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(row(kRows - 1), "F20.TXT") << terminal_.dump();
    EXPECT_NE(terminal_.terminal_modes().c_lflag & ICANON, 0U);
}

TEST_F(Paging, MoreThroughAPipeAndCtrlCStopsIt) {
    write_file(fixture_.path() / "LANG.TXT", lines(1, 30));
    start("type LANG.TXT | more");
    ASSERT_TRUE(waits_with("-- Meer --")) << terminal_.dump();
    EXPECT_EQ(row(1), "regel 1");
    EXPECT_EQ(row(9), "regel 9");
    terminal_.send("\r");
    ASSERT_TRUE(terminal_.wait_until([&] { return row(9) == "regel 18"; })) << terminal_.dump();
    ASSERT_TRUE(waits_with("-- Meer --")) << terminal_.dump();
    terminal_.send("\x03");
    std::optional<pty::ExitStatus> status = terminal_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << terminal_.dump();
    EXPECT_EQ(row(kRows - 1), "^C") << terminal_.dump();
    EXPECT_EQ(terminal_.dump().find("regel 19"), std::string::npos) << terminal_.dump();
    EXPECT_NE(terminal_.terminal_modes().c_lflag & ECHO, 0U);
}

// The list of commands is longer than a screen: its first lines stay
// until they are read.
TEST_F(Paging, HelpStopsAfterEachScreen) {
    start("help");
    // Nine lines a screen: the ninth command of each is on the row above
    // the pause.
    for (const std::string_view last : {"EXIT", "PROM", "VOL "}) {
        ASSERT_TRUE(terminal_.wait_until([&] { return row(9).substr(0, 4) == last; }))
            << terminal_.dump();
        ASSERT_TRUE(waits_with("-- Meer --")) << terminal_.dump();
        terminal_.send(" ");
    }
    std::optional<pty::ExitStatus> status = terminal_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << terminal_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(row(kRows - 1).substr(0, 3), "C: ") << terminal_.dump();
}

TEST_F(Paging, NothingWaitsWithoutPOrIntoAFile) {
    twenty_files(fixture_.path());
    start("dir /b");
    std::optional<pty::ExitStatus> plain = terminal_.wait_for_exit();
    ASSERT_TRUE(plain.has_value()) << terminal_.dump();
    EXPECT_EQ(row(kRows - 1), "F20.TXT");

    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C dir /p /b | more"};
    options.environment = current_environment();
    options.working_directory = fixture_.path();
    options.own_session = true;
    ProcessResult piped = run_process(options);
    ASSERT_TRUE(piped.exited()) << piped.output;
    EXPECT_EQ(piped.output.find("Druk"), std::string::npos);
    EXPECT_EQ(piped.output.substr(0, 16), "F01.TXT\nF02.TXT\n");
}

}  // namespace
}  // namespace karvelon::process
