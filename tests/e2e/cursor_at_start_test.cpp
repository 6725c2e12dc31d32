// A cursor that was hidden when the tool started is hidden again at every
// ending: the tool gives back what it found, not a cursor of its own choice.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

struct Ending {
    const char* name;
    // Ends the tool, which waits at the decode question.
    std::function<void(PtySession&)> end;
    // The text that the ending leaves at the cursor's row, from column 1.
    std::string last_text;
};

void answer_no(PtySession& session) {
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "n")) << session.dump();
}

class HiddenCursorAtStart : public testing::TestWithParam<Ending> {};

TEST_P(HiddenCursorAtStart, StaysHiddenAtTheEnding) {
    ToolFixture fixture;
    PtySession session(25, 80);
    session.preload_screen("\x1b[?25l");
    // Without COMSPEC the first command of the decoding ends in error 5.
    session.start(fixture.command(""));
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    // Shown while the answer is typed, as always.
    ASSERT_TRUE(session.cursor_visible());
    ASSERT_NO_FATAL_FAILURE(GetParam().end(session));
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_FALSE(session.cursor_visible()) << session.dump();
    const Position at = session.cursor();
    EXPECT_EQ(session.text(at.row, 1, static_cast<int>(GetParam().last_text.size())),
              GetParam().last_text)
        << session.dump();
}

const Ending kEndings[] = {
    {"the_quick_ending", answer_no, ""},
    {"the_error_report",
     [](PtySession& session) {
         ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
     },
     "Error 5  at pgm-ctr:"},
    {"sigterm", [](PtySession& session) { session.send_signal(SIGTERM); }, ""},
    {"sighup", [](PtySession& session) { session.send_signal(SIGHUP); }, ""},
};

INSTANTIATE_TEST_SUITE_P(Endings, HiddenCursorAtStart, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A cursor shown at start is shown at the ending; the answer about it, like
// the one about the position, never reaches the shell as typed keys.
TEST(ShownCursorAtStart, IsShownAtTheEndingAndNoAnswerIsLeftOver) {
    ToolFixture fixture;
    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    ASSERT_NO_FATAL_FAILURE(answer_no(session));
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.row_text(22), std::string(80, ' '));
}

}  // namespace
}  // namespace karvelon::pty
