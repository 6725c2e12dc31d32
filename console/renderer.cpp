// Escape sequences sent, all ECMA-48 / VT100:
//   CSI r;c H   cursor position            CSI 2 J     erase the whole screen
//   CSI t;b r   scroll region (homes)      CSI r       scroll region reset
//   CSI ? 25 h  show cursor                CSI ? 25 l  hide cursor
//   CSI 0;..m   colours: 30-37/90-97 foreground, 40-47 background, 5 blink
//   LF          at the bottom of the scroll region scrolls it by one row
//   CSI ? 1049 l  the normal screen, not the alternate one
//   CSI ? 6 l   origin mode off: rows count from the top of the screen
//   CSI ? 7 h   autowrap on           CSI 4 l     insert mode off
//   ESC ( B, SI  ASCII as the character set in use
// Erased and scrolled-in cells take the background of the current colours.
#include "console/renderer.h"

#include "console/cp437.h"

namespace karvelon::console {

namespace {
constexpr int kIbmToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}
}  // namespace

std::string sgr_for(unsigned char attribute) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    std::string s = "\x1b[0;";
    if (attribute & 0x80) s += "5;";
    append_number(s, fg < 8 ? 30 + kIbmToAnsi[fg] : 90 + kIbmToAnsi[fg - 8]);
    s += ';';
    append_number(s, 40 + kIbmToAnsi[bg]);
    s += 'm';
    return s;
}

Renderer::Renderer(const CellModel& model, int rows, int columns)
    : model_(model), rows_(rows), columns_(columns) {}

bool Renderer::visible(int row, int column) const {
    return row <= rows_ && column <= columns_;
}

void Renderer::move_to(int row, int column) {
    if (known_row_ == row && known_column_ == column) return;
    if (known_row_ == row && known_column_ && column == 1) {
        out_ += '\r';
    } else if (column == 1 && known_row_ == row - 1 && known_column_ &&
               row - 1 < CellModel::kWindowRows && row - 1 < rows_) {
        // Not at the bottom of the scroll region, so the line feed cannot scroll.
        out_ += "\r\n";
    } else {
        out_ += "\x1b[";
        append_number(out_, row);
        if (column != 1) {
            out_ += ';';
            append_number(out_, column);
        }
        out_ += 'H';
    }
    known_row_ = row;
    known_column_ = column;
}

void Renderer::set_colours(unsigned char attribute) {
    if (known_attribute_ == attribute) return;
    out_ += sgr_for(attribute);
    known_attribute_ = attribute;
}

void Renderer::reset_colours() {
    out_ += "\x1b[0m";
    known_attribute_.reset();
}

void Renderer::cell_written(int row, int column) {
    if (!visible(row, column)) return;
    const Cell& c = model_.cell(row, column);
    move_to(row, column);
    set_colours(c.attribute);
    out_ += cp437_utf8(c.character);
    // Terminals wrap late: after the last column the cursor's place is not certain.
    if (column >= columns_) {
        known_row_.reset();
        known_column_.reset();
    } else {
        known_column_ = column + 1;
    }
}

void Renderer::window_scrolled() {
    if (region_wanted_ && !region_set_) emit_scroll_region();
    set_colours(model_.attribute());
    move_to(CellModel::kWindowRows, 1);
    out_ += '\n';
}

void Renderer::screen_cleared() {
    set_colours(model_.attribute());
    out_ += "\x1b[2J";
}

void Renderer::bell() {
    out_ += '\a';
}

void Renderer::show_cursor() {
    place_cursor();
    out_ += "\x1b[?25h";
    cursor_shown_ = true;
}

void Renderer::hide_cursor() {
    out_ += "\x1b[?25l";
    cursor_shown_ = false;
}

void Renderer::resend_cursor_visibility() {
    out_ += cursor_shown_ ? "\x1b[?25h" : "\x1b[?25l";
}

void Renderer::place_cursor() {
    const int row = model_.row() <= rows_ ? model_.row() : rows_;
    const int column = model_.column() <= columns_ ? model_.column() : columns_;
    move_to(row, column);
}

void Renderer::set_scroll_region() {
    region_wanted_ = true;
    region_set_ = false;
}

void Renderer::emit_scroll_region() {
    region_set_ = true;
    out_ += "\x1b[1;";
    append_number(out_, CellModel::kWindowRows < rows_ ? CellModel::kWindowRows : rows_);
    out_ += 'r';
    known_row_.reset();
    known_column_.reset();
}

void Renderer::reset_scroll_region() {
    region_wanted_ = false;
    region_set_ = false;
    out_ += "\x1b[r";
    known_row_.reset();
    known_column_.reset();
}

void Renderer::reset_modes() {
    // The alternate screen first: leaving it may restore a saved cursor with
    // its origin mode, which the resets after it undo again.
    out_ += "\x1b[?1049l\x1b[?6l\x1b[?7h\x1b[4l\x1b(B\x0f";
    reset_scroll_region();
    region_wanted_ = true;
}

void Renderer::forget_terminal_state() {
    known_row_.reset();
    known_column_.reset();
    known_attribute_.reset();
}

std::string Renderer::take_output() {
    std::string result;
    result.swap(out_);
    return result;
}

}  // namespace karvelon::console
