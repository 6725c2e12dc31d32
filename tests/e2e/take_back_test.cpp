// A command may leave the terminal in modes that move or change output: a
// scroll region, origin mode, insert mode, the alternate screen, autowrap
// off, a line-drawing character set. After it the tool's menus still stand on
// their rows, in their letters, written over what the command printed there,
// and the shell gets the terminal back without the mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

struct LeftModeCase {
    const char* name;
    const char* left;  // what the command prints and leaves set
};

class LeftMode : public testing::TestWithParam<LeftModeCase> {};

TEST_P(LeftMode, MenuStandsOnItsRows) {
    ToolFixture fixture;
    // Every listing fills rows 1 to 22 with digits and leaves the mode behind.
    const std::string digits = "0123456789";
    std::string line;
    while (line.size() < 80) line += digits;
    std::string fill;
    for (int row = 1; row <= 22; ++row) fill += line + (row < 22 ? "\\r\\n" : "");
    write_script(fixture.bin() / "leaving-cmd", "'" + (fixture.bin() / "recording-cmd").string() +
                                                    "' \"$@\" >/dev/null\nprintf '\\033[H" + fill +
                                                    GetParam().left + "'\n");
    PtySession session(25, 80);
    session.start(fixture.command((fixture.bin() / "leaving-cmd").string()));
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    answer(session, "j");
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    EXPECT_EQ(session.text(19, 11, 31), " Geef extensie van 7PL-file(s):") << session.dump();
    EXPECT_EQ(session.text(21, 1, 30), "           1 = P01, P02 enz...");
    EXPECT_EQ(session.text(22, 1, 18), "           2 = 7PL");
    // Over the digits, not pushing them aside.
    EXPECT_EQ(session.text(19, 1, 10), line.substr(0, 10));
    EXPECT_EQ(session.text(19, 42, 39), line.substr(41, 39)) << session.dump();
    answer(session, "1");
    ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    answer(session, "TEST");
    ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
    // The five commands after the name scroll nothing away: row 25 keeps clear.
    EXPECT_EQ(session.row_text(25).find_first_not_of(' '), std::string::npos) << session.dump();
    answer(session, "n");
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0));
    // The last command left the mode too: the shell gets the terminal as it needs it.
    EXPECT_TRUE(whole_screen_scrolls(session)) << "a scroll region is left set";
    EXPECT_TRUE(line_end_wraps(session)) << "autowrap is left off";
}

// With the bundled interpreter as COMSPEC, a command of builtins only is
// known to write plain text, and only a program can leave a mode: the
// program's command is followed by the full reset all the same.
TEST_P(LeftMode, LeftByAProgramTheInterpreterStarted) {
    ToolFixture fixture;
    write_script(fixture.bin() / "auto7",
                 std::string("printf 'decoded\\r\\n") + GetParam().left + "'\n");
    PtySession session(25, 80);
    session.start(fixture.command(kInterpreterPath));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
    EXPECT_EQ(session.row_text(25).find_first_not_of(' '), std::string::npos) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0));
    EXPECT_TRUE(whole_screen_scrolls(session)) << "a scroll region is left set";
    EXPECT_TRUE(line_end_wraps(session)) << "autowrap is left off";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LeftMode,
    testing::Values(LeftModeCase{"ScrollRegion", "\\033[1;21r"},
                    LeftModeCase{"OriginModeInARegion", "\\033[5;20r\\033[?6h"},
                    LeftModeCase{"InsertMode", "\\033[4h"},
                    LeftModeCase{"AlternateScreen", "\\033[?1049h"},
                    LeftModeCase{"AutowrapOff", "\\033[?7l"},
                    LeftModeCase{"LineDrawingSet", "\\033(0"},
                    LeftModeCase{"ShiftedToLineDrawing", "\\033)0\\016"}),
    [](const testing::TestParamInfo<LeftModeCase>& param) { return param.param.name; });

}  // namespace
}  // namespace karvelon::pty
