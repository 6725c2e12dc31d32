#pragma once

#include <optional>
#include <string>

#include "charset/glyph_set.h"
#include "console/cell_model.h"
#include "console/terminal_state.h"

namespace karvelon::console {

// Turns the model's changes into terminal bytes, collected in one buffer so
// that an operation reaches the terminal in one write. It owns what is known
// of the terminal (TerminalState), and forgets all of it whenever someone
// else (a command) may have changed it. Each move and colour change is sent
// in its shortest form, and a blank is not sent where the terminal shows
// that blank already.
class Renderer final : public ScreenEvents {
  public:
    // rows and columns: the terminal's size; what lies outside it is not drawn.
    // glyphs: how the terminal gets each glyph; UTF-8 when not given.
    Renderer(const CellModel& model, int rows, int columns,
             const charset::GlyphSet* glyphs = nullptr);

    void cell_written(int row, int column) override;
    void window_scrolled() override;
    void screen_cleared() override;
    void bell() override;

    void show_cursor();
    void hide_cursor();
    bool cursor_shown() const { return known_.cursor_shown; }
    // The visible cursor must stand at the output position.
    void place_cursor();
    // The text window as the terminal's scroll region, or the whole screen.
    void set_scroll_region();
    void reset_scroll_region();
    void set_colours(unsigned char attribute);
    void reset_colours();
    // The terminal's line-drawing set made ready, where it needs that.
    void enable_line_drawing();
    // Someone else has had the terminal: nothing of its state is known.
    void forget_terminal_state();
    // After a command: nothing known, and the modes that decide where output
    // lands back as the drawing expects them, whatever the command left set;
    // the cursor hidden. A command that wrote plain text only has changed
    // the cells and the cursor's place, and nothing else needs putting right.
    void terminal_taken_back(bool modes_may_have_changed = true);
    // After a stop and continue, when the shell has had the terminal: the
    // whole screen drawn again from the model, the cursor where and as it was.
    void redraw();

    std::string take_output();
    const std::string& pending() const { return out_; }

  private:
    void move_to(int row, int column);
    // The colours for a glyph, or only the background for a blank.
    void use_colours(unsigned char attribute, bool blank);
    void emit_scroll_region();
    void reset_modes();
    bool visible(int row, int column) const;
    int lowest_row_without_scroll() const;

    const CellModel& model_;
    const charset::GlyphSet& glyphs_;
    // Within one buffer only: the set is left again before it is taken.
    bool line_drawing_on_ = false;
    int rows_;
    int columns_;
    std::string out_;
    TerminalState known_;
    // The text window as the scroll region is set only when a scroll needs
    // it: until then the terminal's own region is the same to the eye.
    bool region_wanted_ = false;
    // Where in out_ a reset sent for a blank ends its parameters, while no
    // foreground has been chosen since.
    std::optional<std::size_t> open_reset_;
};

// The SGR sequence for an attribute from unknown colours: IBM colour order is
// not ANSI's.
std::string sgr_for(unsigned char attribute);

}  // namespace karvelon::console
