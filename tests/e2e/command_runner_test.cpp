// The command runner as the operator sees it: which interpreter is started,
// what it is handed, where its output and the tool's next output land.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/harness/row_name.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

TEST(CommandRunner, ComspecIsTheFirstExactEntryWithLeadingSpacesSkipped) {
    ToolFixture fixture;
    Command command = fixture.command("");
    const std::string wrapper = (fixture.bin() / "recording-cmd").string();
    command.environment.push_back("comspec=/nowhere/lower");
    command.environment.push_back("COMSPEC2=/nowhere/two");
    command.environment.push_back("COMSPEC=   " + wrapper);
    command.environment.push_back("COMSPEC=/nowhere/second");
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
    EXPECT_EQ(fixture.command_log(), (std::vector<std::string>{"/C dir/w", "/C cd.."}));
}

TEST(CommandRunner, ANonZeroExitStatusIsNotAnError) {
    ToolFixture fixture;
    PtySession session(25, 80);
    session.start(fixture.command("/bin/false"));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0));
    EXPECT_EQ(find_row(session, "Error"), 0);
}

TEST(CommandRunner, ALongCommandTextIsCutTo255Bytes) {
    ToolFixture fixture;
    // Blanks at the end that the cut drops change no name: those commands
    // run, cut. The copy of the set, whose cut would shorten a name, does not.
    const std::string base = std::string(200, 'N') + std::string(55, ' ');
    fs::create_directory(fixture.start() / std::string(200, 'N'));
    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1"));
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, base)) << session.dump();
    // The copy's line is whole once the next command has been handed over.
    ASSERT_TRUE(session.wait_until([&] { return fixture.command_log().size() >= 5; }));
    const auto log = fixture.command_log();
    EXPECT_EQ(log[2], "/C md " + base.substr(0, 252));
    EXPECT_EQ(log[3], "/C " + ("copy 7plus.exe " + base).substr(0, 255));
    session.send_signal(SIGTERM);
    session.wait_for_exit();
}

// An interpreter that prints three lines and then reports a device failure.
// The report lands at the output position from before the command, over the
// command's output, which stays on the screen.
struct Case {
    const char* kind;
    int error;
};

const Case kCases[] = {{"write-protected", 70}, {"not-ready", 71},    {"read-fault", 72},
                       {"no-unit", 57},         {"out-of-paper", 27}, {"strange", 51}};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.kind;
}

// One test per row, so that one runs alone.
class CommandRunner : public testing::TestWithParam<Case> {};

TEST_P(CommandRunner, DeviceFailureIsReportedAtTheOutputPositionFromBefore) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.kind);
    ToolFixture fixture;
    const fs::path faulty = fixture.bin() / "faulty-cmd";
    write_script(faulty,
                 std::string("printf 'line one\\r\\nline two is long\\r\\nline three\\r\\n'\n"
                             "printf 'fault=") +
                     c.kind + "\\000' >&\"$KARVELON_REPORT_FD\"\n");
    PtySession session(25, 80);
    session.start(fixture.command(faulty.string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0));
    const std::string report = "Error " + std::to_string(c.error) + "  at pgm-ctr: 210 ";
    EXPECT_EQ(session.text(2, 1, static_cast<int>(report.size())), report) << session.dump();
    EXPECT_EQ(session.text(1, 1, 8), "line one");
    EXPECT_EQ(session.text(3, 1, 10), "line three");
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandRunner, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.kind; });
                         });

TEST(CommandRunner, CdUpInTheRootDirectoryStaysThere) {
    ToolFixture fixture;
    const fs::path cwd_file = fixture.root() / "final";
    Command command = fixture.command();
    command.working_directory = "/";
    command.environment.push_back("KARVELON_CWD_FILE=" + cwd_file.string());
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "0")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0));
    EXPECT_EQ(read_file(cwd_file), "/\n");
}

TEST(CommandRunner, OutputGoesToTheTerminalNotToStandardOutput) {
    ToolFixture fixture;
    write_file(fixture.start() / "LISTED.TXT", "x");
    Command command = fixture.command();
    command.stdout_file = fixture.root() / "stdout.txt";
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    // The interpreter's listing is on the screen too.
    EXPECT_NE(find_row(session, "LISTED"), 0) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
    EXPECT_EQ(read_file(fixture.root() / "stdout.txt"), "");
}

// With the tool's standard error sent to a file, as an operator may log it,
// why a step failed is still said on the screen: the interpreter and what it
// runs write their complaints to the terminal, and the file stays empty.
TEST(CommandRunner, ComplaintsGoToTheTerminalNotToStandardError) {
    ToolFixture fixture;
    // The decoder complains and waits for a key, so that its complaint is
    // seen before the tool goes on.
    write_script(fixture.bin() / "auto7", "echo 'auto7: geen set gevonden' >&2\nread answer\n");
    Command command = fixture.command();
    command.stdout_file = fixture.root() / "stdout.txt";
    command.stderr_file = fixture.root() / "stderr.txt";
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    // No such set: the interpreter's copy fails with a message of its own.
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "NOPE")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] {
        return find_row(session, "auto7: geen set gevonden") != 0;
    })) << session.dump();
    answer(session, "");
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
    EXPECT_EQ(read_file(fixture.root() / "stderr.txt"), "");
    EXPECT_EQ(read_file(fixture.root() / "stdout.txt"), "");
}

// A command that puts itself in a group of its own, takes the terminal and
// ends: the terminal's foreground is the tool's again before its next
// question, which is answered as ever.
TEST(CommandRunner, TheForegroundGroupComesBackAfterACommandTookIt) {
    ToolFixture fixture;
    const fs::path taker = fixture.bin() / "taking-cmd";
    write_script(taker, std::string("exec '") + KARVELON_FOREGROUND_JOB + "' --take '" +
                            (fixture.bin() / "recording-cmd").string() + "' \"$@\"\n");
    PtySession session(25, 80);
    session.start(fixture.command(taker.string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    EXPECT_EQ(session.foreground_group(), session.pid());
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(fixture.command_log(), (std::vector<std::string>{"/C dir/w", "/C cd.."}));
}

// A command that leaves its own colours set: the next command's output is
// in the colours of the cell where it lands, as the one before it was.
TEST(CommandRunner, EachCommandStartsInTheColoursOfItsLandingCell) {
    ToolFixture fixture;
    const fs::path painter = fixture.bin() / "painting-cmd";
    const std::string seen = (fixture.root() / "zero-seen").string();
    const std::string seen_too = (fixture.root() / "second-seen").string();
    // Making the new directory prints ZERO and waits until the test has
    // seen it, then leaves red on blue set; the copy after it prints SECOND
    // at the same landing cell and waits likewise, before the screen is
    // cleared for the next listing.
    write_script(painter,
                 "case \"$1\" in\n"
                 "'/C md TEST') printf 'ZERO'\n"
                 "  while [ ! -e '" +
                     seen +
                     "' ]; do sleep 0.01; done\n"
                     "  printf '\\033[31;44mFIRST\\r\\n' ;;\n"
                     "'/C copy TEST.p* TEST') printf 'SECOND\\r\\n'\n"
                     "  while [ ! -e '" +
                     seen_too +
                     "' ]; do sleep 0.01; done ;;\n"
                     "esac\n"
                     "exec '" +
                     (fixture.bin() / "recording-cmd").string() + "' \"$@\"\n");
    write_file(fixture.start() / "TEST.P01", "part one\n");
    PtySession session(25, 80);
    session.start(fixture.command(painter.string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] { return find_row(session, "ZERO") != 0; }))
        << session.dump();
    const Position landing{find_row(session, "ZERO"), 1};
    const Cell landed = session.cell(landing.row, landing.column);
    write_file(seen, "");
    ASSERT_TRUE(session.wait_until([&] {
        return session.text(landing.row, landing.column, 9) == "SECONDRST";
    })) << session.dump();
    EXPECT_EQ(session.cell(landing.row, 9).foreground, terminal_colour(4))
        << "the command's own red";
    for (int column = 1; column <= 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(session.cell(landing.row, column).foreground, landed.foreground);
        EXPECT_EQ(session.cell(landing.row, column).background, landed.background);
    }
    write_file(seen_too, "");
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
}

// Between a command's end and the next question the tool draws with the
// cursor hidden: the only place it shows after the command's last output is
// the end of the question.
TEST(CommandRunner, TheCursorIsHiddenWhileTheToolDrawsAfterACommand) {
    ToolFixture fixture;
    const fs::path marking = fixture.bin() / "marking-cmd";
    write_script(marking, "printf '\\033[2;70HMARK'\n");
    PtySession session(25, 80);
    session.start(fixture.command(marking.string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    const auto& events = session.cursor_events();
    const Position after_mark{2, 74};
    const Position prompt_end{24, 1 + static_cast<int>(kExtensionPrompt.size())};
    const auto mark = std::find_if(events.rbegin(), events.rend(),
                                   [&](const auto& e) { return e.position == after_mark; });
    ASSERT_NE(mark, events.rend()) << "the command's output was not seen";
    for (auto e = mark.base(); e != events.end(); ++e) {
        if (e->visible) {
            EXPECT_EQ(e->position, prompt_end) << "the cursor showed on the way";
        }
    }
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
}

}  // namespace
}  // namespace karvelon::pty
