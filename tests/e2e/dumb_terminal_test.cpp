// A terminal that cannot show the screen gets one plain line saying so, and
// nothing is drawn: no clearing, no colours, no cursor movement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

// ASCII only, so its byte count is also its width: 76 columns, which fits one row of the 80-column
// session without wrapping.
constexpr std::string_view kMessage =
    "karvelon: deze terminal kan het scherm niet tonen (zet TERM, bijv. op xterm)";

struct TermCase {
    const char* name;
    const char* term;  // null: no TERM at all
};

class CannotShowTheScreen : public testing::TestWithParam<TermCase> {};

TEST_P(CannotShowTheScreen, OneLineStatusZeroNothingDrawn) {
    ToolFixture fixture;
    Command command = fixture.command();
    // Any TERM already in the environment goes first, so the null case really runs without one and
    // the others have a single entry.
    std::erase_if(command.environment,
                  [](const std::string& entry) { return entry.starts_with("TERM="); });
    // An empty string still adds "TERM=", set but empty, which is a different case from null.
    if (GetParam().term) command.environment.push_back(std::string("TERM=") + GetParam().term);
    PtySession session(25, 80);
    // Leaves a word on row 5 that clearing would wipe, and the cursor at row 12, column 1, where
    // the message must then start.
    session.preload_screen("\x1b[5;1Hbefore\x1b[12;1H");
    session.start(command);
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(session.text(12, 1, static_cast<int>(kMessage.size())), kMessage) << session.dump();
    // One line end after the message: row 12 becomes 13, back at column 1.
    EXPECT_EQ(session.cursor(), (Position{13, 1}));
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.text(5, 1, 6), "before");
    EXPECT_EQ(session.cell(12, 1).foreground, kDefaultColour);
    for (int row = 13; row <= 25; ++row) {
        EXPECT_EQ(session.last_nonblank_column(row), 0) << row;
    }
    // The tool gives up before it hands the interpreter any command.
    EXPECT_TRUE(fixture.command_log().empty());
}

INSTANTIATE_TEST_SUITE_P(Terms, CannotShowTheScreen,
                         testing::Values(TermCase{"Dumb", "dumb"}, TermCase{"Empty", ""},
                                         TermCase{"NotSet", nullptr}),
                         [](const testing::TestParamInfo<TermCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace karvelon::pty
