// Escape sequences sent, all ECMA-48 / VT100:
//   CSI r;c H   cursor position (r and c left out when 1)
//   CSI n A/B   cursor up / down n rows     CSI n C/D   right / left n columns
//   CR          to column 1                 LF          one row down
//   BS          one column left (never from the last column: after it the
//               cursor's place is not known anyway)
//   CSI 2 J     erase the whole screen      CSI t;b r   scroll region (homes)
//   CSI r       scroll region reset         CSI ? 25 h/l  show / hide cursor
//   CSI ..m     colours: 0 reset, 5 blink, 25 steady, 30-37/90-97
//               foreground, 40-47 background; CSI m resets alone
//   LF          at the bottom of the scroll region scrolls it by one row
//   CSI ? 1049 l  the normal screen, not the alternate one
//   CSI ? 6 l   origin mode off: rows count from the top of the screen
//   CSI ? 7 h   autowrap on           CSI 4 l     insert mode off
//   ESC ( B, SI  ASCII as the character set in use
//   the line-drawing set's switches (smacs, rmacs, enacs) as the terminal's
//   terminfo description gives them, outside UTF-8 only
// Erased and scrolled-in cells take the background of the current colours;
// a blank shows its background only, so for a blank only that is set.
// Not sent: REP and CHA, which VT100-class terminals lack.
#include "console/renderer.h"

#include <algorithm>

namespace karvelon::console {

namespace {
constexpr int kIbmToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Light grey on black: what the whole screen is erased in before a redraw.
constexpr unsigned char kBlankAttribute = 0x07;

int foreground_code(unsigned char attribute) {
    const int fg = attribute & 0x0F;
    return fg < 8 ? 30 + kIbmToAnsi[fg] : 90 + kIbmToAnsi[fg - 8];
}
int background_code(unsigned char attribute) {
    return 40 + kIbmToAnsi[(attribute >> 4) & 0x07];
}
bool blinking(unsigned char attribute) {
    return (attribute & 0x80) != 0;
}

// CSI n letter, with n left out when it is 1.
std::string relative_move(int n, char letter) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += letter;
    return s;
}

void add_parameter(std::string& out, int value) {
    if (out.size() > 2) out += ';';
    out += std::to_string(value);
}
}  // namespace

std::string sgr_for(unsigned char attribute) {
    std::string s = "\x1b[0;";
    if (blinking(attribute)) s += "5;";
    s += std::to_string(foreground_code(attribute));
    s += ';';
    s += std::to_string(background_code(attribute));
    s += 'm';
    return s;
}

namespace {
const charset::GlyphSet& utf8_glyphs() {
    static const charset::GlyphSet glyphs;
    return glyphs;
}
}  // namespace

Renderer::Renderer(const CellModel& model, int rows, int columns, const charset::GlyphSet* glyphs)
    : model_(model),
      glyphs_(glyphs != nullptr ? *glyphs : utf8_glyphs()),
      rows_(rows),
      columns_(columns),
      known_(rows, columns) {}

bool Renderer::visible(int row, int column) const {
    return row <= rows_ && column <= columns_;
}

// The last row that a line feed can reach without scrolling anything: the
// bottom of the scroll region in force.
int Renderer::lowest_row_without_scroll() const {
    if (known_.region != ScrollRegion::window) return rows_;
    return CellModel::kWindowRows < rows_ ? CellModel::kWindowRows : rows_;
}

// The shortest of the ways from the known cursor to (row, column); the
// absolute position when the cursor is not known. Blanks serve as a move
// only over cells that show the same blank already.
void Renderer::move_to(int row, int column) {
    if (known_.cursor_row == row && known_.cursor_column == column) return;
    std::string best = "\x1b[";
    if (row != 1 || column != 1) best += std::to_string(row);
    if (column != 1) best += ';' + std::to_string(column);
    best += 'H';
    const bool known =
        known_.cursor_known() && *known_.cursor_row <= rows_ && *known_.cursor_column <= columns_;
    if (known) {
        const int from_row = *known_.cursor_row;
        const int from_column = *known_.cursor_column;
        // Rightwards on the target row from column `from`.
        auto forward = [&](int from) {
            std::string way = relative_move(column - from, 'C');
            const auto blanks = static_cast<std::size_t>(column - from);
            if (blanks < way.size() && known_.pen.background &&
                known_.shown_blank(row, from, column - 1, *known_.pen.background)) {
                way.assign(blanks, ' ');
            }
            return way;
        };
        // Along the target row, from column `from`.
        auto across = [&](int from) {
            if (from == column) return std::string();
            if (column == 1) return std::string("\r");
            if (column > from) return forward(from);
            std::string way = relative_move(from - column, 'D');
            const auto backs = static_cast<std::size_t>(from - column);
            if (backs < way.size()) way.assign(backs, '\b');
            const std::string back = "\r" + forward(1);
            return back.size() < way.size() ? back : way;
        };
        auto consider = [&](const std::string& way) {
            if (way.size() < best.size()) best = way;
        };
        const int lowest = lowest_row_without_scroll();
        if (row == from_row) {
            consider(across(from_column));
        } else if (row < from_row) {
            consider(relative_move(from_row - row, 'A') + across(from_column));
        } else {
            if (row <= lowest) {
                const std::string feeds(static_cast<std::size_t>(row - from_row), '\n');
                consider(feeds + across(from_column));
                consider("\r" + feeds + across(1));
            }
            // Below the scroll region a move down stops at the screen's bottom only.
            if (row <= lowest || from_row > lowest) {
                consider(relative_move(row - from_row, 'B') + across(from_column));
            }
        }
    }
    out_ += best;
    known_.cursor_row = row;
    known_.cursor_column = column;
}

void Renderer::use_colours(unsigned char attribute, bool blank) {
    const int foreground = foreground_code(attribute);
    const int background = background_code(attribute);
    const bool blink = blinking(attribute);
    // Changes only, from colours known and plain; or a reset and all that is needed.
    std::string changes = "\x1b[";
    if (!blank && known_.pen.blink != blink) add_parameter(changes, blink ? 5 : 25);
    if (!blank && known_.pen.foreground != foreground) add_parameter(changes, foreground);
    if (known_.pen.background != background) add_parameter(changes, background);
    if (known_.pen.plain && changes.size() == 2) return;
    // A reset in this buffer that nothing since has shown a foreground for
    // (only blanks, erases and moves) takes the foreground in, 2 bytes
    // shorter than a sequence of its own.
    if (!blank && open_reset_ && known_.pen.plain && !known_.pen.foreground &&
        known_.pen.background == background) {
        std::string added = blink ? ";5;" : ";";
        added += std::to_string(foreground);
        out_.insert(*open_reset_, added);
        open_reset_.reset();
        known_.pen.foreground = foreground;
        known_.pen.blink = blink;
        return;
    }
    open_reset_.reset();
    std::string reset = "\x1b[0";
    if (!blank && blink) reset += ";5";
    if (!blank) reset += ';' + std::to_string(foreground);
    reset += ';' + std::to_string(background);
    if (known_.pen.plain && changes.size() < reset.size()) {
        out_ += changes + 'm';
    } else {
        out_ += reset + 'm';
        if (blank) open_reset_ = out_.size() - reset.size() - 1 + 3;
        known_.pen = Pen{
            .foreground = std::nullopt, .background = std::nullopt, .blink = false, .plain = true};
    }
    known_.pen.background = background;
    if (!blank) {
        known_.pen.foreground = foreground;
        known_.pen.blink = blink;
    }
}

void Renderer::set_colours(unsigned char attribute) {
    use_colours(attribute, false);
}

void Renderer::enable_line_drawing() {
    out_ += glyphs_.enable_line_drawing();
}

void Renderer::reset_colours() {
    open_reset_.reset();
    out_ += "\x1b[m";
    known_.pen =
        Pen{.foreground = std::nullopt, .background = std::nullopt, .blink = false, .plain = true};
}

void Renderer::cell_written(int row, int column) {
    if (!visible(row, column)) return;
    const Cell& c = model_.cell(row, column);
    const charset::Glyph& glyph = glyphs_.glyph(c.character);
    const bool blank = glyph.bytes == " " && !glyph.line_drawing;
    const int background = background_code(c.attribute);
    // The terminal shows this already: nothing to send, the cursor stays.
    if (blank && known_.shown(row, column) == background) return;
    use_colours(c.attribute, blank);
    move_to(row, column);
    if (glyph.line_drawing != line_drawing_on_) {
        out_ += line_drawing_on_ ? glyphs_.exit_line_drawing() : glyphs_.enter_line_drawing();
        line_drawing_on_ = glyph.line_drawing;
    }
    out_ += glyph.bytes;
    known_.shown(row, column) =
        blank ? static_cast<signed char>(background) : TerminalState::kNotBlank;
    // Terminals wrap late: after the last column the cursor's place is not certain.
    if (column >= columns_) {
        known_.cursor_unknown();
    } else {
        known_.cursor_column = column + 1;
    }
}

void Renderer::window_scrolled() {
    if (region_wanted_ && known_.region != ScrollRegion::window) emit_scroll_region();
    use_colours(model_.attribute(), true);
    const int bottom = CellModel::kWindowRows < rows_ ? CellModel::kWindowRows : rows_;
    move_to(bottom, 1);
    out_ += '\n';
    if (known_.region != ScrollRegion::window) {
        // Not in practice: without the region the line feed may not scroll.
        forget_terminal_state();
        return;
    }
    // The terminal's rows moved up with the model's, and one blank row came in.
    known_.scrolled(bottom, *known_.pen.background);
}

void Renderer::screen_cleared() {
    use_colours(model_.attribute(), true);
    out_ += "\x1b[2J";
    known_.all_blank(*known_.pen.background);
}

void Renderer::bell() {
    out_ += '\a';
}

void Renderer::show_cursor() {
    place_cursor();
    out_ += "\x1b[?25h";
    known_.cursor_shown = true;
}

void Renderer::hide_cursor() {
    out_ += "\x1b[?25l";
    known_.cursor_shown = false;
}

void Renderer::place_cursor() {
    const int row = model_.row() <= rows_ ? model_.row() : rows_;
    const int column = model_.column() <= columns_ ? model_.column() : columns_;
    move_to(row, column);
}

void Renderer::set_scroll_region() {
    region_wanted_ = true;
    // Sent again at the next scroll.
    if (known_.region == ScrollRegion::window) known_.region = ScrollRegion::unknown;
}

// Setting a scroll region homes the cursor to the region's top, row 1 for
// both regions sent here, whatever the origin mode.
void Renderer::emit_scroll_region() {
    known_.region = ScrollRegion::window;
    out_ += "\x1b[1;";
    out_ += std::to_string(CellModel::kWindowRows < rows_ ? CellModel::kWindowRows : rows_);
    out_ += 'r';
    known_.cursor_row = 1;
    known_.cursor_column = 1;
}

void Renderer::reset_scroll_region() {
    region_wanted_ = false;
    if (known_.region == ScrollRegion::whole) return;
    known_.region = ScrollRegion::whole;
    out_ += "\x1b[r";
    known_.cursor_row = 1;
    known_.cursor_column = 1;
}

void Renderer::reset_modes() {
    // The alternate screen first: leaving it may restore a saved cursor with
    // its origin mode, which the resets after it undo again. The cursor is
    // hidden in the same sequence.
    out_ += "\x1b[?1049;6;25l\x1b[?7h\x1b[4l\x1b(B\x0f";
    line_drawing_on_ = false;
    enable_line_drawing();
    known_.cursor_shown = false;
    known_.region = ScrollRegion::unknown;
    reset_scroll_region();
    region_wanted_ = true;
}

void Renderer::forget_terminal_state() {
    known_.forget();
    open_reset_.reset();
}

void Renderer::terminal_taken_back(bool modes_may_have_changed) {
    if (modes_may_have_changed) {
        forget_terminal_state();
        reset_modes();
        return;
    }
    known_.forget_cells_and_cursor();
    open_reset_.reset();
    hide_cursor();
    region_wanted_ = true;
}

void Renderer::redraw() {
    const bool shown = known_.cursor_shown;
    const bool region_wanted = region_wanted_;
    forget_terminal_state();
    // The shell had the whole screen as its region, and so has a command.
    known_.region = ScrollRegion::unknown;
    reset_scroll_region();
    region_wanted_ = region_wanted;
    hide_cursor();
    use_colours(kBlankAttribute, true);
    out_ += "\x1b[2J";
    known_.all_blank(*known_.pen.background);
    for (int row = 1; row <= CellModel::kRows; ++row) {
        for (int column = 1; column <= model_.width(); ++column) cell_written(row, column);
    }
    if (shown) show_cursor();
}

std::string Renderer::take_output() {
    open_reset_.reset();
    // Whoever writes next (a command, the shell, the error report) expects
    // the terminal's usual characters.
    if (line_drawing_on_) out_ += glyphs_.exit_line_drawing();
    line_drawing_on_ = false;
    std::string result;
    result.swap(out_);
    return result;
}

}  // namespace karvelon::console
