/*
 * Checks a text screen held in memory: rows 1 to 25, a width of 40 or 80, a cursor, and a
 * character with a colour attribute in each cell. Text goes in as a whole through print_text,
 * which first checks whether it fits on the row, or through write_bytes, where control bytes move
 * the cursor or act on the screen. Tests set the cursor and colours first, because later writes,
 * scrolls and clears take their place and attribute from them. A recorder passed to the model
 * counts the events it reports.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/runtime_error.h"
#include "console/cell_model.h"
#include "tests/harness/row_name.h"

namespace karvelon::console {
namespace {

// The model gets a plain pointer to this, so a test declares the recorder before the model and it
// outlives it. Cell positions are ignored; only the number of calls is kept.
struct Recorder final : ScreenEvents {
    int scrolls = 0;
    int clears = 0;
    int bells = 0;
    int writes = 0;
    void cell_written(int /*row*/, int /*column*/) override { ++writes; }
    void window_scrolled() override { ++scrolls; }
    void screen_cleared() override { ++clears; }
    void bell() override { ++bells; }
};

// Rows and columns count from 1. The result is always the full width, so tests take a substring to
// look at part of a row.
std::string row_text(const CellModel& m, int row) {
    std::string s;
    for (int c = 1; c <= m.width(); ++c) s += static_cast<char>(m.cell(row, c).character);
    return s;
}

// Returns 0 when nothing was thrown, so a test can expect success with the same call. Exceptions
// of other types pass through and fail the test.
int error_of(auto&& action) {
    try {
        action();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}

// The first position is where the text's first character must land; the end position is where the
// cursor must stand afterwards. The starting row is 5 in the test itself, so a first row of 6
// means that a line end came before the text.
struct PrintTextFitCheckCase {
    int start_column;
    int length;
    int first_row;
    int first_column;
    int end_row;
    int end_column;
};

const PrintTextFitCheckCase kPrintTextFitCheckCases[] = {
    {1, 58, 5, 1, 5, 59},   // a banner line stays on its row
    {60, 30, 6, 1, 6, 31},  // 59 + 30 > 80: starts on the next row
    {51, 30, 5, 51, 6, 1},  // 50 + 30 == 80: fits and ends in column 80
    {1, 80, 5, 1, 6, 1},    // fills the row, moves on at once
    {1, 81, 6, 1, 7, 2},    // longer than W: a line end first, even at column 1
    {80, 1, 5, 80, 6, 1},
};

// The row in words, as its trace and its name.
std::string what(const PrintTextFitCheckCase& c) {
    return (testing::Message() << testing::Message() << "column " << c.start_column << " length "
                               << c.length)
        .GetString();
}

void PrintTo(const PrintTextFitCheckCase& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class CellModelTest : public testing::TestWithParam<PrintTextFitCheckCase> {};

// The text either starts at the cursor or, when it would pass the last column, on the next row.
// Filling column 80 moves the cursor on at once, with no wait for another character.
TEST_P(CellModelTest, PrintTextFitCheck) {
    const PrintTextFitCheckCase& c = GetParam();
    SCOPED_TRACE(what(c));
    CellModel m(80);
    m.move_cursor(5, c.start_column);
    m.print_text(std::string(static_cast<std::size_t>(c.length), 'x'));
    EXPECT_EQ(m.cell(c.first_row, c.first_column).character, 'x');
    // The cell before the text must still be blank, which shows that the text did not begin
    // earlier. Column 1 has no such cell.
    if (c.first_column > 1) {
        EXPECT_EQ(m.cell(c.first_row, c.first_column - 1).character, ' ');
    }
    EXPECT_EQ(m.row(), c.end_row);
    EXPECT_EQ(m.column(), c.end_column);
}

INSTANTIATE_TEST_SUITE_P(Rows, CellModelTest, testing::ValuesIn(kPrintTextFitCheckCases),
                         [](const testing::TestParamInfo<PrintTextFitCheckCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kPrintTextFitCheckCases, row.index,
                                 [](const PrintTextFitCheckCase& c) { return what(c); });
                         });

// Column 80 is where a wrong fit check would show: an empty text must not cause a line end there,
// nor write a cell.
TEST(CellModel, EmptyTextChangesNothingEvenAtColumn80) {
    Recorder r;
    CellModel m(80, &r);
    m.move_cursor(3, 80);
    m.print_text("");
    EXPECT_EQ(m.row(), 3);
    EXPECT_EQ(m.column(), 80);
    EXPECT_EQ(r.writes + r.scrolls, 0);
}

// Only rows 1 to 24 scroll; row 25 keeps its text. One line end moves "second" to row 1 and
// "bottom" to row 23, drops "first", and leaves the cursor on row 24.
TEST(CellModel, LineEndOnRow24ScrollsTheWindowButNotRow25) {
    Recorder r;
    CellModel m(80, &r);
    m.move_cursor(1, 1);
    m.print_text("first");
    m.move_cursor(2, 1);
    m.print_text("second");
    m.move_cursor(25, 1);
    m.print_text("status");
    // The colours change before the scroll so that the new blank row can be told from the old
    // cells: 7 on 1 is 0x17.
    m.set_colours(7, 1);
    m.move_cursor(24, 1);
    m.print_text("bottom");
    m.print_newline();
    EXPECT_EQ(r.scrolls, 1);
    EXPECT_EQ(m.row(), 24);
    EXPECT_EQ(m.column(), 1);
    EXPECT_EQ(row_text(m, 1).substr(0, 6), "second");
    EXPECT_EQ(row_text(m, 23).substr(0, 6), "bottom");
    EXPECT_EQ(row_text(m, 24), std::string(80, ' '));
    EXPECT_EQ(m.cell(24, 1).attribute, 0x17);  // blank in the current colours
    EXPECT_EQ(row_text(m, 25).substr(0, 6), "status");
}

// A line end on row 25 has no row below it, so the cursor goes to row 24 and the window above
// scrolls. Row 25 itself keeps what was just written.
TEST(CellModel, LineEndOnRow25GoesToRow24AndScrolls) {
    Recorder r;
    CellModel m(80, &r);
    m.move_cursor(24, 1);
    m.print_text("was24");
    m.move_cursor(25, 78);
    m.print_text("abc");  // c in column 80 of row 25... then past W
    EXPECT_EQ(r.scrolls, 1);
    EXPECT_EQ(m.row(), 24);
    EXPECT_EQ(m.column(), 1);
    EXPECT_EQ(row_text(m, 25).substr(77, 3), "abc");
    EXPECT_EQ(row_text(m, 23).substr(0, 5), "was24");
    // Text on row 25 running past W continues on row 24.
    m.move_cursor(25, 79);
    // The two characters fill columns 79 and 80, which brings the same line end as before, so the
    // next byte lands at the start of row 24.
    m.print_text("xy");
    m.write_bytes("z");
    EXPECT_EQ(m.cell(24, 1).character, 'z');
    EXPECT_EQ(row_text(m, 25).substr(78, 2), "xy");
}

struct ControlBytesCase {
    const char* name;
    int row;
    int column;
    std::string bytes;
    int end_row;
    int end_column;
};

// Tab stops are columns 9, 17 and so on. From 75 the next would be 81, so the tab fills the row
// and ends the line. Return and line feed are a full line end each, so the pair moves two rows.
// The arrows do not scroll: right stays put at the end of rows 24 and 25, and down stays on row 24
// instead of entering row 25. Left goes back to the end of the row above.
const ControlBytesCase kControlBytesCases[] = {
    {"tab from 1", 3, 1, "\t", 3, 9},
    {"tab from 8", 3, 8, "\t", 3, 9},
    {"tab from 9 writes at least one", 3, 9, "\t", 3, 17},
    {"tab past W fills and ends the line", 3, 75, "\t", 4, 1},
    {"line feed", 3, 10, "\n", 4, 1},
    {"return", 3, 10, "\r", 4, 1},
    {"return then line feed: two line ends", 3, 10, "\r\n", 5, 1},
    {"home", 9, 10, "\x0b", 1, 1},
    {"right", 3, 10, "\x1c", 3, 11},
    {"right at W of row 23", 23, 80, "\x1c", 24, 1},
    {"right at W of row 24 stays", 24, 80, "\x1c", 24, 80},
    {"right at W of row 25 stays", 25, 80, "\x1c", 25, 80},
    {"left", 3, 10, "\x1d", 3, 9},
    {"left from column 1", 3, 1, "\x1d", 2, 80},
    {"left at the top left stays", 1, 1, "\x1d", 1, 1},
    {"left from row 25 column 1", 25, 1, "\x1d", 24, 80},
    {"up", 3, 10, "\x1e", 2, 10},
    {"up on row 1 stays", 1, 10, "\x1e", 1, 10},
    {"down", 3, 10, "\x1f", 4, 10},
    {"down on row 24 stays", 24, 10, "\x1f", 24, 10},
    {"down on row 25 stays", 25, 10, "\x1f", 25, 10},
    {"bell does not move", 3, 10, "\a", 3, 10},
    {"backspace is a glyph", 3, 10, "\b", 3, 11},
    {"escape is a glyph", 3, 10, "\x1b", 3, 11},
    {"127 is a glyph", 3, 10, "\x7f", 3, 11},
};

void PrintTo(const ControlBytesCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class CellModelControls : public testing::TestWithParam<ControlBytesCase> {};

TEST_P(CellModelControls, ControlBytes) {
    const ControlBytesCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Recorder r;
    CellModel m(80, &r);
    m.move_cursor(c.row, c.column);
    m.write_bytes(c.bytes);
    EXPECT_EQ(m.row(), c.end_row);
    EXPECT_EQ(m.column(), c.end_column);
}

INSTANTIATE_TEST_SUITE_P(Rows, CellModelControls, testing::ValuesIn(kControlBytesCases),
                         [](const testing::TestParamInfo<ControlBytesCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kControlBytesCases, row.index,
                                 [](const ControlBytesCase& c) { return c.name; });
                         });

// From column 3 the next stop is 9, so the tab writes columns 3 to 8 in 14 on 1, which is 0x1E.
// Column 9 keeps the 0x07 of the clear, which is why the clear comes before the colours.
TEST(CellModel, TabWritesSpacesInCurrentColoursAndBellRings) {
    Recorder r;
    CellModel m(80, &r);
    m.clear_screen();
    m.set_colours(14, 1);
    m.move_cursor(2, 3);
    m.write_bytes("\t\a");
    for (int c = 3; c <= 8; ++c) EXPECT_EQ(m.cell(2, c).attribute, 0x1E) << c;
    EXPECT_EQ(m.cell(2, 9).attribute, 0x07);
    EXPECT_EQ(r.bells, 1);
}

// The form feed clears the screen and sends the cursor home, so the bytes after it land from
// column 1, over the old text. Sent this way, 0x08 and 0x1b are stored as characters and do not
// act.
TEST(CellModel, FormFeedClearsAndGlyphsAreStored) {
    CellModel m(80);
    m.print_text("abc");
    m.set_colours(7, 1);
    m.write_bytes("\x0c\x08\x1b\x7f\xc9");
    EXPECT_EQ(m.cell(1, 1).character, 0x08);
    EXPECT_EQ(m.cell(1, 2).character, 0x1b);
    EXPECT_EQ(m.cell(1, 3).character, 0x7f);
    // A byte above 127 must be stored unsigned; sign extension from char would make this
    // comparison fail.
    EXPECT_EQ(m.cell(1, 4).character, 0xc9);
    EXPECT_EQ(m.cell(1, 5).character, ' ');
    EXPECT_EQ(m.cell(25, 80).attribute, 0x17);
}

// The low four bits of the foreground fill bits 0 to 3, its 16 becomes bit 7, and the background
// keeps three bits in bits 4 to 6. So 30 is 16 + 14 and gives 0x8E, and background 9 is stored as
// 1. Leaving out the background keeps the old one, but bit 7 is still set anew from the
// foreground: 0x8E with 12 becomes 0x0C.
TEST(CellModel, SetColoursArithmetic) {
    struct Case {
        unsigned char before;
        int foreground;
        int background;  // -1: left out
        unsigned char after;
    };
    const Case cases[] = {
        {0x07, 10, 0, 0x0A},  {0x0A, 30, 0, 0x8E}, {0x8E, 12, -1, 0x0C},
        {0x0C, 7, -1, 0x07},  {0x07, 7, 0, 0x07},  {0x07, 7, 9, 0x17},
        {0x17, 12, -1, 0x1C}, {0x07, 7, 15, 0x77}, {0x70, 31, -1, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << int(c.before) << " call (" << c.foreground
                                        << ", " << c.background << ")");
        CellModel m(80);
        // Reach the attribute before through calls that set it exactly.
        m.set_colours((c.before & 0x0F) | ((c.before & 0x80) ? 16 : 0), (c.before >> 4) & 7);
        // Stops the test here if the starting attribute is wrong, since rows that leave out the
        // background build on it.
        ASSERT_EQ(m.attribute(), c.before);
        // The table's -1 must become nullopt, because -1 passed as a background is itself refused
        // with error 5.
        m.set_colours(c.foreground,
                      c.background < 0 ? std::nullopt : std::optional<int>(c.background));
        EXPECT_EQ(m.attribute(), c.after);
    }
}

TEST(CellModel, OutOfRangeArgumentsAreError5AndChangeNothing) {
    CellModel m(80);
    m.move_cursor(3, 4);
    m.set_colours(12, 1);
    EXPECT_EQ(error_of([&] { m.set_colours(32, std::nullopt); }), 5);
    EXPECT_EQ(error_of([&] { m.set_colours(-1, std::nullopt); }), 5);
    // The foreground is valid and the background is not, so both must be checked before either is
    // stored; otherwise the attribute would no longer be 0x1C at the end.
    EXPECT_EQ(error_of([&] { m.set_colours(7, 16); }), 5);
    EXPECT_EQ(error_of([&] { m.set_colours(7, -1); }), 5);
    EXPECT_EQ(error_of([&] { m.move_cursor(26, 1); }), 5);
    EXPECT_EQ(error_of([&] { m.move_cursor(0, 1); }), 5);
    EXPECT_EQ(error_of([&] { m.move_cursor(1, 0); }), 5);
    EXPECT_EQ(error_of([&] { m.move_cursor(1, 81); }), 5);
    EXPECT_EQ(error_of([&] { m.move_cursor(25, 1); }), 0);
    m.move_cursor(3, 4);
    EXPECT_EQ(m.attribute(), 0x1C);
    EXPECT_EQ(m.row(), 3);
    EXPECT_EQ(m.column(), 4);

    // The column limit follows the width of the model: 41 is refused here, though it is valid at
    // 80.
    CellModel narrow(40);
    EXPECT_EQ(error_of([&] { narrow.move_cursor(1, 41); }), 5);
    EXPECT_EQ(error_of([&] { narrow.move_cursor(1, 40); }), 0);
}

TEST(CellModel, ClearScreenTakesTheBackgroundOfTheCurrentColours) {
    CellModel m(80);
    m.set_colours(7, 1);
    m.clear_screen();
    EXPECT_EQ(m.cell(1, 1).attribute, 0x17);
    EXPECT_EQ(m.cell(25, 80).attribute, 0x17);
    m.set_colours(7, 0);
    // Leaving out the background keeps the 0 set just before, so the clear fills the cells with
    // 0x0C, the whole attribute and not just its background.
    m.set_colours(12, std::nullopt);
    m.clear_screen();
    EXPECT_EQ(m.cell(25, 80).attribute, 0x0C);
    EXPECT_EQ(m.row(), 1);
    EXPECT_EQ(m.column(), 1);
}

// 41 characters are longer than the row, so a line end comes first even at column 1. The text then
// fills row 2 and puts its last character on row 3.
TEST(CellModel, FortyColumnsWrapAt40) {
    CellModel m(40);
    m.print_text(std::string(41, 'y'));
    EXPECT_EQ(m.cell(2, 40).character, 'y');
    EXPECT_EQ(m.cell(3, 1).character, 'y');
    EXPECT_EQ(m.row(), 3);
    EXPECT_EQ(m.column(), 2);
}

}  // namespace
}  // namespace karvelon::console
