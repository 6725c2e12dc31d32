// Keys typed while the terminal is in its normal mode, while a command runs
// or before the tool has started, are the first keys of the next answer, and
// the Enter among them ends it; a Ctrl-J typed at a prompt still does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// Where the terminal's own echo of keys typed in its normal mode shows that
// the keys are in its input queue: the text at the top left, then the line
// end that the echo of Enter makes.
bool wait_for_echo(PtySession& session, std::string_view shown) {
    return session.wait_until([&] {
        return session.text(1, 1, static_cast<int>(shown.size())) == shown &&
               session.cursor() == Position{2, 1};
    });
}

TEST(TypeAhead, AnswerTypedDuringACommandIsReadWhenItsPromptComes) {
    ToolFixture fixture;
    const fs::path gate = fixture.root() / "gate";
    const fs::path once = fixture.root() / "held";
    // The first listing shows a marker and waits for the gate; every command
    // then runs as usual.
    write_script(fixture.bin() / "gated-cmd",
                 "if [ \"$1\" = '/C dir/w' ] && [ ! -e '" + once.string() + "' ]; then\n" +
                     "  : >'" + once.string() + "'\n  printf BEZIG\n" + "  while [ ! -e '" +
                     gate.string() + "' ]; do sleep 0.01; done\nfi\nexec '" +
                     (fixture.bin() / "recording-cmd").string() + "' \"$@\"\n");
    PtySession session(25, 80);
    session.start(fixture.command((fixture.bin() / "gated-cmd").string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] {
        return session.text(1, 1, 5) == "BEZIG" && session.cursor() == Position{1, 6};
    })) << session.dump();
    answer(session, "2");
    ASSERT_TRUE(wait_for_echo(session, "BEZIG2")) << session.dump();
    write_file(gate, "");
    // The Enter typed ahead ended the answer: the next question comes.
    ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    // Typed at the prompt itself, Ctrl-J is no Enter.
    session.send("\nQ\r");
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    const auto log = fixture.command_log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "/C md Q");
}

TEST(TypeAhead, AnswerTypedBeforeTheToolStartedIsTheFirstAnswer) {
    ToolFixture fixture;
    const fs::path gate = fixture.root() / "gate";
    Command command = fixture.command();
    command.arguments = {
        "-c",
        "printf KLAAR; while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done; exec \"$0\"",
        command.program.string()};
    command.program = "/bin/sh";
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(session.wait_until([&] {
        return session.text(1, 1, 5) == "KLAAR" && session.cursor() == Position{1, 6};
    })) << session.dump();
    answer(session, "n");
    ASSERT_TRUE(wait_for_echo(session, "KLAARn")) << session.dump();
    write_file(gate, "");
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "the typed-ahead answer was not finished\n"
                                    << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(session.text(21, 1, static_cast<int>(kDecodePrompt.size()) + 1),
              std::string(kDecodePrompt) + "n")
        << session.dump();
    EXPECT_TRUE(fixture.command_log().empty());
}

}  // namespace
}  // namespace karvelon::pty
