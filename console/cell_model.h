#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace karvelon::console {

struct Cell {
    unsigned char character = ' ';
    unsigned char attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

// What the model tells whoever draws it: each change as it happens, so that
// the terminal can be kept in step without comparing screens.
class ScreenEvents {
  public:
    virtual void cell_written(int row, int column) = 0;
    virtual void window_scrolled() = 0;
    virtual void screen_cleared() = 0;
    virtual void bell() = 0;

  protected:
    ~ScreenEvents() = default;
};

// The text screen: 25 rows by W columns of CP437 byte plus colour attribute,
// an output position and the current colours. Holds every rule of the byte
// writer; draws nothing itself.
class CellModel {
  public:
    static constexpr int kRows = 25;
    static constexpr int kWindowRows = 24;

    explicit CellModel(int width, ScreenEvents* events = nullptr);

    int width() const { return width_; }
    int row() const { return row_; }
    int column() const { return column_; }
    unsigned char attribute() const { return attribute_; }
    const Cell& cell(int row, int column) const;

    // Where the system cursor stood at start; clamped onto the screen.
    void place_at_start(int row, int column);

    void clear_screen();
    // Run-time error 5 for a foreground outside 0..31 or a background outside 0..15.
    void set_colours(std::optional<int> foreground, std::optional<int> background);
    // Run-time error 5 for a row outside 1..25 or a column outside 1..W.
    void move_cursor(int row, int column);
    void print_text(std::string_view text);
    void print_newline();
    // The byte writer alone, without the fit check: prompts, echo, the error report.
    void write_bytes(std::string_view bytes);

  private:
    void write_byte(unsigned char byte);
    void store(unsigned char byte);
    void line_end();
    void scroll_window();
    void tab();
    Cell& at(int row, int column);

    int width_;
    ScreenEvents* events_;
    std::vector<Cell> cells_;
    int row_ = 1;
    int column_ = 1;
    unsigned char attribute_ = 0x07;
};

}  // namespace karvelon::console
