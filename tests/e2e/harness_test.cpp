// The pty harness checked against programs whose output is known exactly, so
// that a failing console test points at the console and not at the harness.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

// Small /bin/sh scripts run under a PtySession, and the tests compare the resulting screen cells,
// cursor, exit status and terminal modes with fixed values. shell() wraps a script in a Command,
// start() launches it, and the checks follow once the script has ended or a wait_until() condition
// has come true. Where a test must act midway, the script blocks in read until the test sends
// "\r". Sizes and positions are given row first, and screen positions count from 1.
Command shell(std::string script) {
    return {.program = "/bin/sh",
            .arguments = {"-c", std::move(script)},
            .environment = terminal_environment(),
            .working_directory = {},
            .stdout_file = {}};
}

// Runs a script to its end in a fresh 80x25 terminal and checks it ended well.
void run_to_end(PtySession& session, std::string script) {
    session.start(shell(std::move(script)));
    auto status = session.wait_for_exit();
    // The optional must hold a status before the next line dereferences it. A fatal assertion
    // leaves only this helper, so the caller's own checks still run after a failure here.
    ASSERT_TRUE(status.has_value()) << "the script did not end";
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

// Colours are palette indices or one of the markers kDefaultColour and kRgbColour. SGR 30-37 and
// 40-47 map to 0-7 and 90-97 to 8-15, so "92;44" expects foreground 10 and background 4.
struct ColourCase {
    const char* name;
    const char* sgr;  // parameters of one SGR sequence
    int foreground;
    int background;
    bool blink;
    bool bold;
};

// Each case draws one box glyph at row 5, column 10 in its own colours.
class HarnessColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(HarnessColourTest, GlyphLandsAtItsCellInItsColours) {
    const ColourCase& c = GetParam();
    PtySession session(25, 80);
    // The doubled backslashes leave the octal escapes for the shell's printf to decode. The case's
    // parameters go between "\033[" and "m", and the last three escapes are the UTF-8 bytes of the
    // box glyph, E2 95 94.
    run_to_end(session, std::string("printf '\\033[5;10H\\033[") + c.sgr + "m\\342\\225\\224'");

    Cell drawn = session.cell(5, 10);
    EXPECT_EQ(drawn.glyph, "╔");
    EXPECT_EQ(drawn.code_point, U'╔');
    EXPECT_EQ(drawn.foreground, c.foreground);
    EXPECT_EQ(drawn.background, c.background);
    EXPECT_EQ(drawn.blink, c.blink);
    EXPECT_EQ(drawn.bold, c.bold);
    // Its neighbours stay untouched, so the coordinates are not off by one.
    EXPECT_TRUE(session.cell(5, 9).blank());
    EXPECT_TRUE(session.cell(5, 11).blank());
    EXPECT_TRUE(session.cell(4, 10).blank());
    EXPECT_TRUE(session.cell(6, 10).blank());
    // The glyph is one cell wide, so drawing it at column 10 leaves the cursor at column 11.
    EXPECT_EQ(session.cursor(), (Position{5, 11}));
}

// Bold must stay apart from brightness: "1;32" keeps colour 2 and sets the bold flag instead of
// becoming 10. An RGB colour has no palette index, so it is reported as kRgbColour whatever its
// components.
INSTANTIATE_TEST_SUITE_P(
    Sgr, HarnessColourTest,
    ::testing::Values(ColourCase{"defaults", "0", kDefaultColour, kDefaultColour, false, false},
                      ColourCase{"red_on_black", "31;40", 1, 0, false, false},
                      ColourCase{"bright_green_on_blue", "92;44", 10, 4, false, false},
                      ColourCase{"blinking_yellow", "93;40;5", 11, 0, true, false},
                      ColourCase{"bold_is_not_bright", "1;32", 2, kDefaultColour, false, true},
                      ColourCase{"palette_256", "38;5;200;48;5;17", 200, 17, false, false},
                      ColourCase{"rgb", "38;2;1;2;3", kRgbColour, kDefaultColour, false, false}),
    [](const ::testing::TestParamInfo<ColourCase>& param_info) { return param_info.param.name; });

TEST(Harness, RowTextAndOutputHoldWhatWasWritten) {
    PtySession session(25, 80);
    run_to_end(session, "printf '\\033[3;78Habcde'");
    // A text past the last column wraps onto the next row.
    EXPECT_EQ(session.text(3, 78, 3), "abc");
    // Columns 78 to 80 took "abc", which leaves "de" for columns 1 and 2 here. The blank third
    // cell reads as a space.
    EXPECT_EQ(session.text(4, 1, 3), "de ");
    // The row text keeps its trailing blanks, one byte for each of the 80 columns here.
    EXPECT_EQ(session.row_text(4).size(), 80u);
    EXPECT_EQ(session.last_nonblank_column(4), 2);
    // A row with nothing on it gives 0, which is no valid column.
    EXPECT_EQ(session.last_nonblank_column(5), 0);
    // The raw output is kept as the program wrote it, so the wrap on the screen does not split the
    // text.
    EXPECT_NE(session.output().find("abcde"), std::string::npos);
}

TEST(Harness, CursorPositionReportIsAnswered) {
    PtySession session(25, 80);
    // The reply has no line end, so the script reads it byte by byte; the ESC
    // is shown as E to be visible on the screen.
    run_to_end(session,
               "stty -icanon -echo min 1 time 50; printf '\\033[3;7H\\033[6n'; "
               "r=$(dd bs=1 count=6 2>/dev/null); "
               "printf '\\033[10;1H<%s>' \"$(printf '%s' \"$r\" | tr '\\033' E)\"");
    // The reply ESC [ 3 ; 7 R is six bytes, which is why dd reads exactly six. Echo is off so that
    // the reply appears only where the script prints it.
    EXPECT_EQ(session.text(10, 1, 8), "<E[3;7R>");
}

TEST(Harness, CursorVisibilityIsFollowed) {
    PtySession session(25, 80);
    EXPECT_TRUE(session.cursor_visible());
    // Each read holds the script still while the test looks at the cursor state. The text is
    // printed after the escape sequence, so once it is on the screen the sequence has been handled
    // too.
    session.start(shell("printf '\\033[?25lhidden'; read x; printf '\\033[?25hshown'; read x"));
    ASSERT_TRUE(session.wait_until([&] { return session.text(1, 1, 6) == "hidden"; }));
    EXPECT_FALSE(session.cursor_visible());
    session.send("\r");
    // The echoed Enter moved the cursor down, so the second word starts on row 2.
    ASSERT_TRUE(session.wait_until([&] { return session.text(2, 1, 5) == "shown"; }));
    EXPECT_TRUE(session.cursor_visible());
    session.send("\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

// The flag decides how the value is read: with exited true, 3 is an exit code, otherwise the value
// is a signal number.
struct Case {
    const char* script;
    bool exited;
    int value;  // exit code or signal
};

const Case kCases[] = {
    {"exit 0", true, 0},
    {"exit 3", true, 3},
    {"kill -TERM $$", false, SIGTERM},
};

// GoogleTest finds this by argument-dependent lookup and prints the script instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.script;
}

// One test per row, so that one runs alone.
class Harness : public testing::TestWithParam<Case> {};

TEST_P(Harness, ExitStatusIsRead) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.script);
    PtySession session(25, 80);
    session.start(shell(c.script));
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->exited(), c.exited) << *status;
    EXPECT_EQ(c.exited ? status->code() : status->signal(), c.value) << *status;
    EXPECT_FALSE(session.running());
}

// GoogleTest accepts only letters, digits and underscores in these names, so a script such as
// "kill -TERM $$" has to be converted first.
INSTANTIATE_TEST_SUITE_P(Rows, Harness, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name(row.param.script);
                         });

TEST(Harness, AStoppedProgramIsSeenUntilItIsContinued) {
    PtySession session(25, 80);
    session.start(shell("kill -STOP $$; printf continued"));
    ASSERT_TRUE(session.wait_until([&] { return session.stopped(); }));
    // A stopped process has not ended, so it counts as running and stopped at once.
    EXPECT_TRUE(session.running());
    // The shell stopped itself before its printf, so the text can appear only after this signal.
    session.send_signal(SIGCONT);
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_FALSE(session.stopped());
    EXPECT_EQ(session.text(1, 1, 9), "continued");
}

TEST(Harness, WaitUntilGivesUpAtItsDeadline) {
    PtySession session(25, 80);
    session.start(shell("read x"));
    // The condition can never hold, so only the 100ms limit ends the wait.
    EXPECT_FALSE(session.wait_until([] { return false; }, 100ms));
    EXPECT_TRUE(session.running());
    // Running out of time gives an empty optional and leaves the program alive, which lets the
    // same session be waited on again below.
    EXPECT_FALSE(session.wait_for_exit(50ms).has_value());
    session.send("\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

TEST(Harness, TypedKeysReachTheProgram) {
    PtySession session(25, 80);
    // The terminal echoes in its default mode, the script prints what it read.
    session.start(shell("read line; printf '\\033[5;1H[%s]' \"$line\""));
    // In the terminal's default mode the carriage return arrives as a newline, which completes the
    // line for read.
    session.send("hello\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0)) << *status;
    // Row 1 holds the terminal's echo and row 5 the script's own output, so the two checks cover
    // separate paths.
    EXPECT_EQ(session.text(1, 1, 5), "hello");
    EXPECT_EQ(session.text(5, 1, 7), "[hello]");
}

TEST(Harness, EnvironmentAndWorkingDirectoryAreThoseGiven) {
    PtySession session(25, 80);
    Command command = shell("printf '%s %s' \"$KARVELON_PROBE\" \"$(pwd)\"");
    command.environment.push_back("KARVELON_PROBE=probe");
    command.working_directory = "/tmp";
    session.start(command);
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(session.text(1, 1, 10), "probe /tmp");
}

TEST(Harness, StdoutCanGoElsewhereWhileDevTtyStaysTheTerminal) {
    const karvelon::testing_support::TemporaryDirectory scratch;
    const std::filesystem::path file = scratch.path() / "stdout";
    PtySession session(25, 80);
    Command command = shell("echo to-stdout; echo to-tty >/dev/tty");
    command.stdout_file = file;
    session.start(command);
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(session.text(1, 1, 6), "to-tty");
    // A blank second row shows that the redirected line did not reach the terminal as well.
    EXPECT_EQ(session.last_nonblank_column(2), 0);
    EXPECT_EQ(karvelon::testing_support::read_file(file), "to-stdout\n");
}

TEST(Harness, TerminalModesAreReadBeforeAndAfterTheProgram) {
    PtySession session(25, 80);
    termios before = session.terminal_modes();
    EXPECT_NE(before.c_lflag & ICANON, 0u);
    EXPECT_NE(before.c_lflag & ECHO, 0u);
    EXPECT_NE(before.c_lflag & ISIG, 0u);
    EXPECT_NE(before.c_oflag & OPOST, 0u);
    EXPECT_EQ(describe_mode_difference(before, before), "");

    // A program that leaves the terminal changed is seen to.
    run_to_end(session, "stty -echo -icanon");
    // The modes belong to the terminal and not to the process, so they can still be read after the
    // script has ended.
    termios after = session.terminal_modes();
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), 0u);
    std::string difference = describe_mode_difference(before, after);
    EXPECT_NE(difference.find("c_lflag ICANON"), std::string::npos) << difference;
    // The colon ends the flag's name, so that a longer name beginning with ECHO does not match.
    EXPECT_NE(difference.find("c_lflag ECHO:"), std::string::npos) << difference;
    EXPECT_EQ(difference.find("c_iflag"), std::string::npos) << difference;
}

TEST(Harness, ResizeReachesTheProgramAndTheScreen) {
    PtySession session(25, 80);
    session.start(shell("read x; stty size"));
    // The resize comes before the Enter that releases read, so stty cannot report the old size.
    session.resize(30, 100);
    session.send("\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(session.rows(), 30);
    EXPECT_EQ(session.columns(), 100);
    EXPECT_EQ(session.text(2, 1, 6), "30 100");
    // This cell exists only on the enlarged screen, since the session began with 25 rows and 80
    // columns.
    EXPECT_TRUE(session.cell(30, 100).blank());
}

TEST(Harness, PreloadedScreenIsWhatTheProgramFinds) {
    PtySession session(25, 80);
    // The text goes onto the screen before any program starts, and the final escape leaves the
    // cursor where the script's output will begin.
    session.preload_screen("earlier output\r\n\033[12;30H");
    EXPECT_EQ(session.cursor(), (Position{12, 30}));
    run_to_end(session, "printf here");
    EXPECT_EQ(session.text(1, 1, 14), "earlier output");
    EXPECT_EQ(session.text(12, 30, 4), "here");
}

// The question that still stands after its answer was typed is not the
// next one: the driver waits until the program has drawn it again, and only
// then types, into the program's own key-by-key mode.
TEST(Harness, AnAnswerWaitsForItsQuestionToBeAskedAgain) {
    TemporaryDirectory directory;
    const auto go = directory.path() / "go";
    PtySession session(25, 80);
    // The second question is redrawn over the first after a carriage return, so the screen looks
    // the same before and after. With echo off, the typed answer does not alter the row either.
    // The loop holds back the redraw until the file exists.
    session.start(
        shell("stty -icanon -echo\nprintf 'Q? '\nread -r a\n"
              "while [ ! -e '" +
              go.string() +
              "' ]; do sleep 0.01; done\n"
              "printf '\\rQ? '\nread -r b\nprintf '\\r\\n[%s %s]\\r\\n' \"$a\" \"$b\"\n"));
    ASSERT_TRUE(answer_prompt(session, 1, 1, "Q? ", "one")) << session.dump();
    // Until the program goes on, the question on the screen is the answered one.
    EXPECT_FALSE(wait_for_prompt(session, 1, 1, "Q? ", 300ms)) << session.dump();
    // Creating the empty file ends the script's polling loop, which then draws the question again.
    write_file(go, "");
    ASSERT_TRUE(answer_prompt(session, 1, 1, "Q? ", "two")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    // Both answers in their order show that neither was lost or read by the wrong question.
    EXPECT_EQ(session.row_text(2).substr(0, 9), "[one two]") << session.dump();
}

}  // namespace
}  // namespace karvelon::pty
