// Every signal that would otherwise end the tool ends it as its normal ending
// does: terminal modes and cursor back, exit status 0. During a command the
// command ends too, and everything it started: nothing of the tool's session
// runs on after it.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <string>
#include <tuple>

#include "tests/harness/process_table.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

using testing_support::running_in_session;

struct EndingSignal {
    const char* name;
    int number;
};
constexpr EndingSignal kSignals[] = {
    {"TERM", SIGTERM}, {"HUP", SIGHUP},       {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
    {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM}, {"XCPU", SIGXCPU}, {"PIPE", SIGPIPE},
    {"PROF", SIGPROF}, {"XFSZ", SIGXFSZ},     {"IO", SIGIO},     {"PWR", SIGPWR},
};

enum class When { AtPrompt, DuringCommand };

using SignalCase = std::tuple<EndingSignal, When>;

class EndsLikeTheNormalEnding : public testing::TestWithParam<SignalCase> {};

TEST_P(EndsLikeTheNormalEnding, ModesBackStatusZeroNothingLeft) {
    const auto& [signal, when] = GetParam();
    ToolFixture fixture;
    // The decoder leaves a program in the background and waits in the
    // foreground; both would outlive a hang-up.
    write_script(fixture.bin() / "auto7", "trap '' HUP\nsleep 60 &\nprintf BEZIG\nsleep 60\n");
    PtySession session(25, 80);
    const termios modes_before = session.terminal_modes();
    session.start(fixture.command());
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    if (when == When::DuringCommand) {
        answer(session, "j");
        ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
        ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
        ASSERT_TRUE(session.wait_until([&] { return session.text(1, 1, 5) == "BEZIG"; }))
            << session.dump();
    }
    const pid_t tool = session.pid();
    session.send_signal(signal.number);
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(describe_mode_difference(modes_before, session.terminal_modes()), "");
    EXPECT_TRUE(session.cursor_visible());
    // The tool leads the terminal's session: whatever it started is in it.
    EXPECT_EQ(running_in_session(tool), std::vector<pid_t>{});
}

INSTANTIATE_TEST_SUITE_P(Endings, EndsLikeTheNormalEnding,
                         testing::Combine(testing::ValuesIn(kSignals),
                                          testing::Values(When::AtPrompt, When::DuringCommand)),
                         [](const testing::TestParamInfo<SignalCase>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == When::AtPrompt ? "_AtPrompt"
                                                                                : "_DuringCommand");
                         });

// A command that ignores the request to end is ended all the same.
TEST(EndingSignal, CommandThatIgnoresItIsKilled) {
    ToolFixture fixture;
    write_script(fixture.bin() / "auto7",
                 "trap '' HUP TERM\nsleep 60 &\nprintf BEZIG\nwhile :; do sleep 1; done\n");
    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] { return session.text(1, 1, 5) == "BEZIG"; }))
        << session.dump();
    const pid_t tool = session.pid();
    session.send_signal(SIGTERM);
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the tool did not end\n" << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(running_in_session(tool), std::vector<pid_t>{});
}

}  // namespace
}  // namespace karvelon::pty
