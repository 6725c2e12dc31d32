// A keypad in application mode sends its keys as escape sequences; they type
// what they type in numeric mode, and the keypad's Enter ends the answer.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

TEST(Keypad, ApplicationModeKeysTypeAndEnter) {
    ToolFixture fixture;
    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    // 2.5 on the keypad, then its Enter: 2.5 rounds to 2, the 7PL variant.
    session.send("\x1bOr\x1bOn\x1bOu\x1bOM");
    ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    const std::string keys =
        "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOn\x1bOm\x1bOk\x1bOj"
        "\x1bOo\x1bOX\x1bOl";
    const std::string typed = "0123456789.-+*/=,";
    session.send(keys);
    const int column = 11 + static_cast<int>(kBasePrompt.size());
    ASSERT_TRUE(session.wait_until([&] {
        return session.text(23, column, static_cast<int>(typed.size())) == typed &&
               session.cursor() == Position{23, column + static_cast<int>(typed.size())};
    })) << session.dump();
    // Erased again with Esc, a plain name is typed and the keypad's Enter ends it.
    session.send("\x1b");
    ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    session.send("TEST\x1bOM");
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value());
    const auto log = fixture.command_log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[2], "/C md TEST");
    EXPECT_EQ(log[3], "/C copy TEST.7pl TEST");
}

}  // namespace
}  // namespace karvelon::pty
