// How the tool holds the terminal while the decode question waits and how it
// gives it back: every ending leaves the screen, the cursor and the terminal
// modes as a shell needs them, with exit status 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>

#include "tests/harness/process_table.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kPrompt = "     7PL-file(s) decoderen: j/n? ";
constexpr int kPromptRow = 21;
constexpr int kPromptLength = static_cast<int>(kPrompt.size());

bool answer_waiting(const PtySession& session, std::string_view typed) {
    return session.text(kPromptRow, 1, kPromptLength + static_cast<int>(typed.size())) ==
               std::string(kPrompt) + std::string(typed) &&
           session.cursor() ==
               Position{kPromptRow, kPromptLength + static_cast<int>(typed.size()) + 1} &&
           session.cursor_visible();
}

// The rows of the opening screen that must outlive the tool.
void expect_opening_screen_kept(const PtySession& session, std::string_view answer) {
    EXPECT_EQ(session.text(7, 18, 41), "╔═══════════════════════════════════════╗");
    EXPECT_EQ(session.text(8, 18, 41), "║         K A R V E L O N   1.00        ║");
    EXPECT_EQ(session.text(11, 18, 41), "╚═══════════════════════════════════════╝");
    EXPECT_EQ(session.text(16, 19, 40), "DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN");
    EXPECT_EQ(session.cell(7, 18).foreground, terminal_colour(10));
    EXPECT_TRUE(session.cell(16, 19).blink);
    EXPECT_EQ(session.row_text(kPromptRow),
              std::string(kPrompt) + std::string(answer) +
                  std::string(80 - kPrompt.size() - answer.size(), ' '));
}

class TerminalModesTest : public ::testing::Test {
  protected:
    void start_at_prompt() {
        modes_before_ = session_.terminal_modes();
        session_.start(tool_in_terminal());
        ASSERT_TRUE(session_.wait_until([&] { return answer_waiting(session_, ""); }))
            << session_.dump();
    }

    void expect_modes_given_back() {
        EXPECT_EQ(describe_mode_difference(modes_before_, session_.terminal_modes()), "");
    }

    PtySession session_{25, 80};
    termios modes_before_{};
};

// Keys one at a time, unechoed, with no signal keys, no flow control and
// Enter as code 13; so the modes given back at the end differ from these.
TEST_F(TerminalModesTest, KeyboardIsRawWhileTheQuestionWaits) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    termios modes = session_.terminal_modes();
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(modes.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u);

    ASSERT_TRUE(answer_prompt(session_, kPromptRow, 1, kPrompt, "n")) << session_.dump();
    auto status = session_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    expect_modes_given_back();
}

struct NoAnswer {
    const char* name;
    const char* typed;
};

// Every answer but a lone j or J is a no and ends the tool at once.
const NoAnswer kNoAnswers[] = {
    {"ja", "ja"}, {"n", "n"}, {"capital_n", "N"}, {"jj", "jj"}, {"j_space", "j "}, {"empty", ""},
};

class QuickEndingTest : public TerminalModesTest, public ::testing::WithParamInterface<NoAnswer> {};

TEST_P(QuickEndingTest, LeavesScreenCursorAndModesAsAShellNeedsThem) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    const std::string typed = GetParam().typed;
    if (!typed.empty()) {
        session_.send(typed);
        ASSERT_TRUE(session_.wait_until([&] {
            return session_.cursor_moved_since_keys() && answer_waiting(session_, typed);
        })) << session_.dump();
    }
    session_.send("\r");

    auto status = session_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    SCOPED_TRACE(session_.dump());
    expect_opening_screen_kept(session_, typed);
    // Enter ended the answer row; the shell's prompt comes on the next one.
    EXPECT_EQ(session_.cursor(), (Position{kPromptRow + 1, 1}));
    EXPECT_TRUE(session_.cursor_visible());
    expect_modes_given_back();
    EXPECT_TRUE(whole_screen_scrolls(session_)) << "a scroll region is left set";
}

INSTANTIATE_TEST_SUITE_P(Answers, QuickEndingTest, ::testing::ValuesIn(kNoAnswers),
                         [](const ::testing::TestParamInfo<NoAnswer>& param_info) {
                             return param_info.param.name;
                         });

struct EndingSignal {
    const char* name;
    int number;
};

class EndingSignalTest : public TerminalModesTest,
                         public ::testing::WithParamInterface<EndingSignal> {};

// Sent halfway through an answer, while the keyboard is raw and the cursor
// shown for typing.
TEST_P(EndingSignalTest, EndsWithStatusZeroAndTheTerminalGivenBack) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    session_.send("ab");
    ASSERT_TRUE(session_.wait_until([&] { return answer_waiting(session_, "ab"); }))
        << session_.dump();
    session_.send_signal(GetParam().number);

    auto status = session_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_TRUE(session_.cursor_visible()) << session_.dump();
    expect_modes_given_back();
}

INSTANTIATE_TEST_SUITE_P(EndSignals, EndingSignalTest,
                         ::testing::Values(EndingSignal{"sigterm", SIGTERM},
                                           EndingSignal{"sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<EndingSignal>& param_info) {
                             return param_info.param.name;
                         });

// Under a job-control shell the tool really stops and must give the shell its
// terminal meanwhile; here, in a process group of its own, the system may
// drop the stop. Either way the answer goes on where it was once continued.
TEST_F(TerminalModesTest, AStopAndAContinueLeaveTheAnswerWorking) {
    ASSERT_NO_FATAL_FAILURE(start_at_prompt());
    session_.send("ab");
    ASSERT_TRUE(session_.wait_until([&] { return answer_waiting(session_, "ab"); }))
        << session_.dump();
    session_.send_signal(SIGTSTP);
    session_.send("c");
    ASSERT_TRUE(session_.wait_until([&] {
        return session_.stopped() || answer_waiting(session_, "abc");
    })) << session_.dump();
    if (session_.stopped()) {
        expect_modes_given_back();
        session_.send_signal(SIGCONT);
    }
    EXPECT_TRUE(session_.wait_until([&] { return answer_waiting(session_, "abc"); }))
        << session_.dump();
    // Nothing typed lands anywhere else, such as where the cursor went while
    // the terminal was given away.
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(session_.last_nonblank_column(row), 0) << "row " << row;
    }
    termios modes = session_.terminal_modes();
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);

    session_.send("\b");
    EXPECT_TRUE(session_.wait_until([&] { return answer_waiting(session_, "ab"); }))
        << session_.dump();
    session_.send("\r");
    auto status = session_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    expect_modes_given_back();
}

// As a job of a job-control shell, in a process group of its own, the tool
// really stops: meanwhile the terminal has its modes from before and a shown
// cursor; once continued, the half-typed answer goes on in raw mode.
TEST_F(TerminalModesTest, AStoppedJobGivesTheTerminalBackUntilContinued) {
    modes_before_ = session_.terminal_modes();
    Command job = tool_in_terminal();
    job.arguments = {job.program.string()};
    job.program = KARVELON_FOREGROUND_JOB;
    session_.start(job);
    ASSERT_TRUE(wait_for_prompt(session_, kPromptRow, 1, kPrompt)) << session_.dump();
    const std::vector<pid_t> children = testing_support::children_of(session_.pid());
    ASSERT_EQ(children.size(), 1u);
    const pid_t tool = children.front();
    session_.send("ab");
    ASSERT_TRUE(session_.wait_until([&] {
        return session_.cursor_moved_since_keys() && answer_waiting(session_, "ab");
    })) << session_.dump();

    ASSERT_EQ(::kill(tool, SIGTSTP), 0);
    ASSERT_TRUE(session_.wait_until([&] { return testing_support::process_stopped(tool); }))
        << "the tool did not stop\n"
        << session_.dump();
    session_.pump();
    expect_modes_given_back();
    EXPECT_TRUE(session_.cursor_visible()) << session_.dump();

    // Continued, the tool takes the keyboard again before it reads on; a key
    // typed before that would be the terminal's to echo.
    ASSERT_EQ(::kill(tool, SIGCONT), 0);
    ASSERT_TRUE(session_.wait_until([&] {
        return (session_.terminal_modes().c_lflag & (ICANON | ECHO | ISIG)) == 0;
    })) << "the keyboard was not taken back";
    session_.send("c");
    ASSERT_TRUE(session_.wait_until([&] {
        return session_.cursor_moved_since_keys() && answer_waiting(session_, "abc");
    })) << session_.dump();
    session_.send("\r");
    auto status = session_.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session_.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    expect_modes_given_back();
}

}  // namespace
}  // namespace karvelon::pty
