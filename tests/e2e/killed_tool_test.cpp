// A tool killed outright cannot end its command itself: the interpreter
// notices that the tool is gone and ends with its program, which therefore
// cannot read the next key typed at the shell.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/harness/process_table.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using testing_support::running_in_session;

pid_t first_child_of(pid_t parent) {
    const std::vector<pid_t> children = testing_support::children_of(parent);
    return children.empty() ? 0 : children.front();
}

TEST(KilledTool, InterpreterAndItsProgramEndAndNoKeyIsEaten) {
    ToolFixture fixture;
    const fs::path eaten = fixture.root() / "eaten";
    // The decoder waits for a key, as at an overwrite question.
    write_script(fixture.bin() / "auto7",
                 "printf WACHT\nread key\necho \"$key\" >'" + eaten.string() + "'\n");
    Command command = fixture.command();
    // A shell that goes on after the tool, as an operator's does.
    command.arguments = {"-c", "\"$0\"\nprintf 'SHELL>'\nread line\necho \"GOT:$line\"\nsleep 60\n",
                         command.program.string()};
    command.program = "/bin/sh";
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] { return session.text(1, 1, 5) == "WACHT"; }))
        << session.dump();
    const pid_t shell = session.pid();
    const pid_t tool = first_child_of(shell);
    ASSERT_GT(tool, 0);
    ASSERT_EQ(::kill(tool, SIGKILL), 0);
    // Everything but the shell ends, without anyone typing a key.
    ASSERT_TRUE(session.wait_until([&] {
        const auto left = running_in_session(shell);
        return left == std::vector<pid_t>{shell};
    })) << "still running: "
        << testing::PrintToString(running_in_session(shell));
    ASSERT_TRUE(session.wait_until([&] { return find_row(session, "SHELL>") != 0; }))
        << session.dump();
    answer(session, "k");
    EXPECT_TRUE(session.wait_until([&] { return find_row(session, "GOT:k") != 0; }))
        << session.dump();
    EXPECT_FALSE(fs::exists(eaten));
}

}  // namespace
}  // namespace karvelon::pty
