// The opening screen as the operator sees it: the green box, the blinking
// title and the decode question, drawn by the real tool in a pseudo-terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/harness/pty_session.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kPrompt = "     7PL-file(s) decoderen: j/n? ";
constexpr int kPromptRow = 21;

bool prompt_waiting(const PtySession& session) {
    return session.text(kPromptRow, 1, static_cast<int>(kPrompt.size())) == kPrompt &&
           session.cursor() == Position{kPromptRow, static_cast<int>(kPrompt.size()) + 1} &&
           session.cursor_visible();
}

// What each drawn row holds from its first non-blank column on.
struct DrawnRow {
    int row;
    int column;
    std::u32string_view glyphs;
    int colour;  // PC text palette
    bool blink;
};

constexpr std::u32string_view kBoxTop = U"╔═══════════════════════════════════════╗";
constexpr std::u32string_view kBoxName = U"║         K A R V E L O N   1.00        ║";
constexpr std::u32string_view kBoxMiddle = U"╠═══════════════════════════════════════╣";
constexpr std::u32string_view kBoxAuthor = U"║ written by MORVEL for BAYCOM 1.6 user ║";
constexpr std::u32string_view kBoxBottom = U"╚═══════════════════════════════════════╝";
constexpr std::u32string_view kTitle = U"DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN";
constexpr std::u32string_view kPromptGlyphs = U"7PL-file(s) decoderen: j/n? ";
static_assert(kBoxTop.size() == 41 && kBoxName.size() == 41 && kBoxMiddle.size() == 41 &&
              kBoxAuthor.size() == 41 && kBoxBottom.size() == 41 && kTitle.size() == 40);

constexpr DrawnRow kOpeningScreen[] = {
    {7, 18, kBoxTop, 10, false},       {8, 18, kBoxName, 10, false},
    {9, 18, kBoxMiddle, 10, false},    {10, 18, kBoxAuthor, 10, false},
    {11, 18, kBoxBottom, 10, false},   {16, 19, kTitle, 14, true},
    {21, 6, kPromptGlyphs, 12, false},
};

const DrawnRow* drawn_row(int row) {
    for (const DrawnRow& drawn : kOpeningScreen) {
        if (drawn.row == row) return &drawn;
    }
    return nullptr;
}

// Every cell of the screen: the drawn glyphs in their colours, everything else
// blank, and the whole screen on black, the background of the clear. Gives
// the cells that differ, a few of them, or "" when all are right.
std::string opening_screen_differences(const PtySession& session) {
    std::ostringstream out;
    int wrong = 0;
    auto differs = [&](int row, int column, const Cell& cell, const char* what) {
        if (++wrong > 8) return;
        out << "row " << row << ", column " << column << ": " << what << " (glyph U+" << std::hex
            << static_cast<unsigned>(cell.code_point) << std::dec << ", colours " << cell.foreground
            << " on " << cell.background << (cell.blink ? ", blinking" : "")
            << (cell.bold ? ", bold" : "") << ")\n";
    };
    for (int row = 1; row <= session.rows(); ++row) {
        const DrawnRow* drawn = drawn_row(row);
        for (int column = 1; column <= session.columns(); ++column) {
            Cell cell = session.cell(row, column);
            if (cell.background != terminal_colour(0)) differs(row, column, cell, "not on black");
            int offset = drawn == nullptr ? -1 : column - drawn->column;
            if (offset < 0 || offset >= static_cast<int>(drawn->glyphs.size())) {
                if (!cell.blank()) differs(row, column, cell, "should be blank");
                continue;
            }
            // A space in the text looks the same as a cell never written to.
            const char32_t wanted = drawn->glyphs[static_cast<size_t>(offset)];
            if (wanted == U' ' ? !cell.blank() : cell.code_point != wanted) {
                differs(row, column, cell, "wrong glyph");
            }
            // A space shows no foreground; only the glyphs are checked.
            if (cell.blank()) continue;
            if (cell.foreground != terminal_colour(drawn->colour) || cell.bold) {
                differs(row, column, cell, "wrong colour");
            }
            if (cell.blink != drawn->blink) differs(row, column, cell, "wrong blink");
        }
    }
    if (wrong > 8) out << "and " << wrong - 8 << " more\n";
    return out.str();
}

struct Size {
    const char* name;
    int rows;
    int columns;
};

// 80x25 is the tool's own screen; 80x24 is the usual terminal, on which
// everything of rows 1 to 24 must still show.
class OpeningScreenTest : public ::testing::TestWithParam<Size> {};

TEST_P(OpeningScreenTest, BannerTitleAndQuestionStandWhereAndHowTheyShould) {
    PtySession session(GetParam().rows, GetParam().columns);
    session.start(tool_in_terminal());
    ASSERT_TRUE(session.wait_until([&] { return prompt_waiting(session); })) << session.dump();
    EXPECT_EQ(opening_screen_differences(session), "") << session.dump();

    ASSERT_TRUE(answer_prompt(session, kPromptRow, 1, kPrompt, "n")) << session.dump();
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

INSTANTIATE_TEST_SUITE_P(Terminal, OpeningScreenTest,
                         ::testing::Values(Size{"rows25", 25, 80}, Size{"rows24", 24, 80}),
                         [](const ::testing::TestParamInfo<Size>& param_info) {
                             return param_info.param.name;
                         });

TEST(OpeningScreen, EarlierTerminalContentIsClearedWhereverTheCursorStood) {
    PtySession session(25, 80);
    // What a shell left: some red text, the cursor low on the screen and far
    // to the right, in a colour of its own.
    session.preload_screen(
        "\033[31;44mearlier command output\r\n\033[33mmore of it\033[18;61H\033[35m$ ");
    session.start(tool_in_terminal());
    ASSERT_TRUE(session.wait_until([&] { return prompt_waiting(session); })) << session.dump();
    EXPECT_EQ(opening_screen_differences(session), "") << session.dump();
    ASSERT_TRUE(answer_prompt(session, kPromptRow, 1, kPrompt, "n")) << session.dump();
    EXPECT_TRUE(session.wait_for_exit().has_value());
}

TEST(OpeningScreen, ScreenOutputGoesToTheTerminalNotToStandardOutput) {
    const karvelon::testing_support::TemporaryDirectory scratch;
    const std::filesystem::path file = scratch.path() / "stdout";
    PtySession session(25, 80);
    Command command = tool_in_terminal();
    command.stdout_file = file;
    session.start(command);
    ASSERT_TRUE(session.wait_until([&] { return prompt_waiting(session); })) << session.dump();
    EXPECT_EQ(session.cell(7, 18).code_point, U'╔');
    EXPECT_EQ(session.cell(16, 19).code_point, U'D');

    ASSERT_TRUE(answer_prompt(session, kPromptRow, 1, kPrompt, "n")) << session.dump();
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(file, error), 0u);
    EXPECT_FALSE(error) << error.message();
}

}  // namespace
}  // namespace karvelon::pty
