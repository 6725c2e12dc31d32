#pragma once

#include <optional>
#include <string>

#include "console/cell_model.h"

namespace karvelon::console {

// Turns the model's changes into terminal bytes, collected in one buffer so
// that an operation reaches the terminal in one write. It remembers what the
// terminal's cursor and colours are, and forgets both whenever someone else
// (a command) may have moved them.
class Renderer final : public ScreenEvents {
  public:
    // rows and columns: the terminal's size; what lies outside it is not drawn.
    Renderer(const CellModel& model, int rows, int columns);

    void cell_written(int row, int column) override;
    void window_scrolled() override;
    void screen_cleared() override;
    void bell() override;

    void show_cursor();
    void hide_cursor();
    bool cursor_shown() const { return cursor_shown_; }
    // Sends the cursor's visibility again, after someone else may have changed it.
    void resend_cursor_visibility();
    // The visible cursor must stand at the output position.
    void place_cursor();
    // The text window as the terminal's scroll region, or the whole screen.
    void set_scroll_region();
    void reset_scroll_region();
    void set_colours(unsigned char attribute);
    void reset_colours();
    // After a command: the terminal's cursor and colours are unknown.
    void forget_terminal_state();
    // After a command: the modes that decide where output lands back as the
    // drawing expects them, whatever the command left set.
    void reset_modes();

    std::string take_output();
    const std::string& pending() const { return out_; }

  private:
    void move_to(int row, int column);
    void emit_scroll_region();
    bool visible(int row, int column) const;

    const CellModel& model_;
    int rows_;
    int columns_;
    std::string out_;
    std::optional<int> known_row_;
    std::optional<int> known_column_;
    std::optional<unsigned char> known_attribute_;
    bool cursor_shown_ = false;
    // The text window as the scroll region is set only when a scroll needs
    // it: until then the terminal's own region is the same to the eye.
    bool region_wanted_ = false;
    bool region_set_ = false;
};

// The SGR sequence for an attribute: IBM colour order is not ANSI's.
std::string sgr_for(unsigned char attribute);

}  // namespace karvelon::console
