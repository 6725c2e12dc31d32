/*
 * Checks the record of what a terminal is known to show: cursor, pen, scroll region and the
 * background of blank cells. all_blank and shown fill in the record, scrolled shifts it and forget
 * drops it; shown_blank then answers whether a run of cells is known to be blank in a given
 * background. Its arguments are row, first column, last column and background, counted from 1.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "console/terminal_state.h"
#include "tests/harness/row_name.h"

namespace karvelon::console {
namespace {

// The same codes serve as the pen's background and as the mark of a blank cell in that background.
constexpr int kBlack = 40;
constexpr int kBlue = 44;

TEST(TerminalState, ForgetLeavesNothingOfWhatWasKnown) {
    TerminalState known(25, 80);
    known.cursor_row = 3;
    known.cursor_column = 7;
    known.pen = Pen{.foreground = 91, .background = kBlack, .blink = false, .plain = true};
    known.all_blank(kBlack);
    known.cursor_shown = true;

    known.forget();

    EXPECT_FALSE(known.cursor_known());
    EXPECT_FALSE(known.pen.foreground || known.pen.background || known.pen.blink);
    EXPECT_FALSE(known.pen.plain);
    // After all_blank both corners were known to be black, so two refusals show that forget
    // reached the first and the last cell.
    EXPECT_FALSE(known.shown_blank(1, 1, 1, kBlack));
    EXPECT_FALSE(known.shown_blank(25, 80, 80, kBlack));
    // Sent whenever it changes: still what the console last sent.
    EXPECT_TRUE(known.cursor_shown);
}

struct Case {
    const char* name;
    ScrollRegion before;
    ScrollRegion after;
};

// The text window is the one region that outlasts forget; the whole screen becomes unknown.
const Case kCases[] = {
    {"whole", ScrollRegion::whole, ScrollRegion::unknown},
    {"window", ScrollRegion::window, ScrollRegion::window},
    {"unknown", ScrollRegion::unknown, ScrollRegion::unknown},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row prints as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class TerminalStateTest : public testing::TestWithParam<Case> {};

TEST_P(TerminalStateTest, ForgetKeepsOnlyTheTextWindowAsTheRegion) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    TerminalState known(25, 80);
    known.region = c.before;
    known.forget();
    EXPECT_EQ(known.region, c.after);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalStateTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

TEST(TerminalState, ScrollMovesTheKnownRowsUpToTheBottomOnly) {
    TerminalState known(25, 80);
    known.all_blank(kBlack);
    // One mark lies inside the scrolled rows and must move; the other lies below them and must
    // stay.
    known.shown(2, 5) = TerminalState::kNotBlank;
    known.shown(25, 1) = TerminalState::kNotBlank;

    // Rows 2 to 24 become rows 1 to 23, and row 24 comes in blank.
    known.scrolled(24, kBlue);

    // Row 2's text is on row 1 now; row 2 held a blank.
    EXPECT_FALSE(known.shown_blank(1, 5, 5, kBlack));
    EXPECT_TRUE(known.shown_blank(1, 1, 4, kBlack));
    EXPECT_TRUE(known.shown_blank(2, 1, 80, kBlack));
    // The row that came in is blank in the new background.
    EXPECT_TRUE(known.shown_blank(24, 1, 80, kBlue));
    // Below the bottom nothing moved.
    EXPECT_FALSE(known.shown_blank(25, 1, 1, kBlack));
    EXPECT_TRUE(known.shown_blank(25, 2, 80, kBlack));
}

TEST(TerminalState, BlankRunsAreKnownOnlyWhenEveryCellIsThatBlank) {
    TerminalState known(25, 80);
    EXPECT_FALSE(known.shown_blank(10, 1, 80, kBlack));
    known.all_blank(kBlack);
    EXPECT_TRUE(known.shown_blank(10, 1, 80, kBlack));
    EXPECT_FALSE(known.shown_blank(10, 1, 80, kBlue));
    // One cell that is not blank spoils the runs that contain it, while columns 1 to 39 and 41 to
    // 80 stay known.
    known.shown(10, 40) = TerminalState::kNotBlank;
    EXPECT_FALSE(known.shown_blank(10, 1, 80, kBlack));
    EXPECT_TRUE(known.shown_blank(10, 1, 39, kBlack));
    EXPECT_TRUE(known.shown_blank(10, 41, 80, kBlack));
}

}  // namespace
}  // namespace karvelon::console
