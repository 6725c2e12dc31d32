// The command runner as the operator sees it: which interpreter is started,
// what it is handed, where its output and the tool's next output land.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    const std::string base(255, 'N');
    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j"));
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1"));
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, base)) << session.dump();
    // The copy's line is whole once the next command has been handed over.
    ASSERT_TRUE(session.wait_until([&] { return fixture.command_log().size() >= 5; }));
    const auto log = fixture.command_log();
    EXPECT_EQ(log[2], "/C md " + base.substr(0, 252));
    const std::string copy = "copy " + base + ".p* " + base;
    EXPECT_EQ(log[3], "/C " + copy.substr(0, 255));
    session.send_signal(SIGTERM);
    session.wait_for_exit();
}

// An interpreter that prints three lines and then reports a device failure.
// The report lands at the output position from before the command, over the
// command's output, which stays on the screen.
TEST(CommandRunner, DeviceFailureIsReportedAtTheOutputPositionFromBefore) {
    struct Case {
        const char* kind;
        int error;
    };
    const Case cases[] = {{"write-protected", 70}, {"not-ready", 71},    {"read-fault", 72},
                          {"no-unit", 57},         {"out-of-paper", 27}, {"strange", 51}};
    for (const Case& c : cases) {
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
}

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

}  // namespace
}  // namespace karvelon::pty
