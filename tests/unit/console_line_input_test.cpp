/*
 * Drives a LineEditor key by key over a CellModel of 80 columns and compares the typed line, the
 * cells and the cursor. Constructing the editor writes the prompt and then "? " at the cursor, so
 * the tests first place the cursor or clear the screen. Rows and columns count from 1. press
 * answers true at Enter and false for a typed character; finish follows Enter.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/line_input.h"

namespace karvelon::console {
namespace {

Key printable(char c) {
    return {KeyKind::printable, c};
}
const Key kErase{KeyKind::erase};
const Key kEraseAll{KeyKind::erase_all};
const Key kEnter{KeyKind::enter};
const Key kIgnored{KeyKind::ignored};

// The span must stay within one row, as nothing here wraps: from 71 with count 10 reads columns 71
// to 80.
std::string row_text(const CellModel& m, int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(m.cell(row, c).character);
    return s;
}

TEST(LineEditor, PromptIsWrittenWithoutFitCheckAndTypingFollowsIt) {
    CellModel m(80);
    m.move_cursor(3, 71);
    LineEditor editor(m, "Nummer: ");  // 8 + 2 characters from column 71 end in column 80
    EXPECT_EQ(row_text(m, 3, 71, 10), "Nummer: ? ");
    // Filling column 80 moves the cursor to the next row at once, without waiting for another
    // character.
    EXPECT_EQ(m.row(), 4);
    EXPECT_EQ(m.column(), 1);
    editor.press(printable('a'));
    EXPECT_EQ(m.cell(4, 1).character, 'a');
}

TEST(LineEditor, EraseKeysRemoveTypedCharactersOnly) {
    CellModel m(80);
    m.move_cursor(5, 1);
    LineEditor editor(m, "P");
    for (char c : std::string("abc")) editor.press(printable(c));
    editor.press(kErase);
    EXPECT_EQ(editor.line(), "ab");
    // The sixth cell held 'c'. Erasing must write a blank there; moving the cursor back alone
    // would leave the letter visible.
    EXPECT_EQ(row_text(m, 5, 1, 6), "P? ab ");
    EXPECT_EQ(m.column(), 6);
    editor.press(kEraseAll);
    EXPECT_EQ(editor.line(), "");
    EXPECT_EQ(row_text(m, 5, 1, 5), "P?   ");
    EXPECT_EQ(m.column(), 4);
    editor.press(kErase);  // empty: nothing, the prompt stays
    editor.press(kEraseAll);
    EXPECT_EQ(row_text(m, 5, 1, 3), "P? ");
    EXPECT_EQ(m.column(), 4);
    editor.press(kIgnored);
    EXPECT_EQ(editor.line(), "");
}

TEST(LineEditor, EraseAcrossAWrappedRowBlanksTheLastColumnAbove) {
    CellModel m(80);
    m.move_cursor(10, 1);
    // The dashes and "? " fill columns 1 to 78, so 'w' and 'x' land in 79 and 80, and 'y' and 'z'
    // on row 11.
    LineEditor editor(m, std::string(76, '-'));
    for (char c : std::string("wxyz")) editor.press(printable(c));
    ASSERT_EQ(m.row(), 11);
    ASSERT_EQ(m.column(), 3);
    editor.press(kErase);
    editor.press(kErase);
    EXPECT_EQ(m.row(), 11);
    EXPECT_EQ(m.column(), 1);
    editor.press(kErase);  // the 'x' in column 80 of row 10
    EXPECT_EQ(m.cell(10, 80).character, ' ');
    EXPECT_EQ(m.cell(10, 79).character, 'w');
    EXPECT_EQ(m.row(), 10);
    EXPECT_EQ(m.column(), 80);
}

TEST(LineEditor, ErasingOnTheBottomRowNeverScrolls) {
    // Declared ahead of the model that gets its address, so it outlives the model.
    struct Counter final : ScreenEvents {
        int scrolls = 0;
        void cell_written(int /*row*/, int /*column*/) override {}
        void window_scrolled() override { ++scrolls; }
        void screen_cleared() override {}
        void bell() override {}
    } counter;
    CellModel m(80, &counter);
    m.move_cursor(24, 71);
    LineEditor editor(m, "12345678");  // "? " ends in column 80: on to row 24 after a scroll
    ASSERT_EQ(counter.scrolls, 1);
    // 'q' stands in column 1 of row 24. The first erase takes it away; the second finds an empty
    // line and must not step back into the prompt.
    editor.press(printable('q'));
    editor.press(kErase);
    editor.press(kErase);
    EXPECT_EQ(counter.scrolls, 1);
    EXPECT_EQ(m.row(), 24);
    EXPECT_EQ(m.column(), 1);
}

TEST(LineEditor, At255CharactersFurtherPrintableKeysAreIgnored) {
    CellModel m(80);
    m.clear_screen();
    LineEditor editor(m, "");
    // The codes run from '!' (33) to 'z' (33 + 89 = 122), so all of them are printable.
    for (int i = 0; i < 255; ++i) editor.press(printable(static_cast<char>('!' + i % 90)));
    const int row = m.row();
    const int column = m.column();
    editor.press(printable('Z'));
    EXPECT_EQ(editor.line().size(), 255u);
    EXPECT_EQ(m.row(), row);
    EXPECT_EQ(m.column(), column);
    editor.press(kErase);
    EXPECT_EQ(editor.line().size(), 254u);
    EXPECT_TRUE(editor.press(kEnter));
}

TEST(LineEditor, EnterEndsTheLineWithALineEnd) {
    CellModel m(80);
    m.move_cursor(21, 1);
    // Prompt, "? " and answer fit on row 21, so reaching row 22 comes from the line end and not
    // from a wrap.
    LineEditor editor(m, "     7PL-file(s) decoderen: j/n");
    EXPECT_FALSE(editor.press(printable('j')));
    EXPECT_TRUE(editor.press(kEnter));
    editor.finish();
    EXPECT_EQ(editor.line(), "j");
    EXPECT_EQ(m.row(), 22);
    EXPECT_EQ(m.column(), 1);
}

}  // namespace
}  // namespace karvelon::console
