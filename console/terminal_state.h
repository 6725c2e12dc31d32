#pragma once

#include <optional>
#include <vector>

namespace karvelon::console {

// What the terminal's colours are known to be; an empty part is unknown.
// `plain`: no other attribute (bold, underline, reverse...) can be on.
struct Pen {
    std::optional<int> foreground;  // SGR code, 30-37 or 90-97
    std::optional<int> background;  // SGR code, 40-47
    std::optional<bool> blink;
    bool plain = false;
};

enum class ScrollRegion {
    unknown,
    whole,   // the whole screen
    window,  // the text window, rows 1 to 24
};

// Everything the console knows of what the terminal shows and how it is
// set: the cursor's place and visibility, the colours, the scroll region,
// and which cells show a blank of which background. Anyone else who has
// had the terminal (a command, the shell during a stop) may have changed
// all of it: forget() is the one call that says so.
class TerminalState {
  public:
    // A cell that shows a blank in this background (an SGR code), or
    // anything else, unknown included.
    static constexpr signed char kNotBlank = -1;

    TerminalState(int rows, int columns);

    void forget();
    // Plain text has been written over the screen: where the cursor stands
    // and what the cells show are unknown, colours and modes are as they were.
    void forget_cells_and_cursor();

    // The cursor's place; empty when it is not known.
    std::optional<int> cursor_row;
    std::optional<int> cursor_column;
    bool cursor_known() const { return cursor_row && cursor_column; }
    void cursor_unknown() {
        cursor_row.reset();
        cursor_column.reset();
    }
    // Whether the cursor shows. Always known: it is sent whenever it
    // changes, and again after a stop.
    bool cursor_shown = false;
    Pen pen;
    ScrollRegion region = ScrollRegion::unknown;

    signed char& shown(int row, int column);
    // Whether columns first..last of row are known to show blank in `background`.
    bool shown_blank(int row, int first, int last, int background) const;
    // Every cell blank in `background`, as after an erase of the whole screen.
    void all_blank(int background);
    // Rows 2 to bottom moved up by one, and a row blank in `background` came in.
    void scrolled(int bottom, int background);

  private:
    int columns_;
    std::vector<signed char> shown_;  // rows x columns
};

}  // namespace karvelon::console
