/*
 * Keeps the screen as one row-by-row vector of cells and applies output to it byte by byte.
 * Printed text passes a fit check and then joins the plain byte path, where control bytes act on
 * the cursor or screen and other bytes are stored as characters. Cell indexing has no range check,
 * so each cursor change must leave row and column on the screen. Cell writes, scrolls and clears
 * are reported after the cells have changed; cursor moves and colour changes are not reported.
 */
#include "console/cell_model.h"

#include <algorithm>

#include "base/runtime_error.h"

namespace karvelon::console {

namespace {
constexpr unsigned char kBell = 7;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kHome = 11;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kRight = 28;
constexpr unsigned char kLeft = 29;
constexpr unsigned char kUp = 30;
constexpr unsigned char kDown = 31;
constexpr int kTabWidth = 8;
}  // namespace

CellModel::CellModel(int width, ScreenEvents* events)
    : width_(width), events_(events), cells_(static_cast<std::size_t>(kRows * width)) {}

// Row and column count from 1: at width 80, row 2 column 1 is index 80.
const Cell& CellModel::cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(column - 1)];
}

Cell& CellModel::at(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(column - 1)];
}

void CellModel::place_at_start(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, width_);
}

void CellModel::clear_screen() {
    std::fill(cells_.begin(), cells_.end(), Cell{' ', attribute_});
    row_ = 1;
    column_ = 1;
    if (events_) events_->screen_cleared();
}

void CellModel::set_colours(std::optional<int> foreground, std::optional<int> background) {
    // Both values are checked before either is applied, so an error leaves the attribute as it
    // was.
    if (foreground && (*foreground < 0 || *foreground > 31)) throw RuntimeError{5};
    if (background && (*background < 0 || *background > 15)) throw RuntimeError{5};
    // Foreground 20 on attribute 0x17 keeps background 1, takes colour 4 and sets blink, giving
    // 0x94.
    if (foreground) {
        // The old blink bit is dropped: 16..31 mean 0..15 blinking.
        attribute_ = static_cast<unsigned char>((attribute_ & 0x70) | (*foreground & 0x0F) |
                                                (*foreground >= 16 ? 0x80 : 0));
    }
    // Only three bits are kept, so background 9 gives the same colour as 1; blink and foreground
    // stay.
    if (background) {
        attribute_ = static_cast<unsigned char>((attribute_ & 0x8F) | ((*background & 0x07) << 4));
    }
}

void CellModel::move_cursor(int row, int column) {
    if (row < 1 || row > kRows || column < 1 || column > width_) throw RuntimeError{5};
    row_ = row;
    column_ = column;
}

void CellModel::print_text(std::string_view text) {
    if (text.empty()) return;
    // At width 80 and column 75, ten bytes would need 84 columns, so they start on the next row.
    // Control bytes count as one column each here.
    if (static_cast<long>(column_ - 1) + static_cast<long>(text.size()) > width_) line_end();
    write_bytes(text);
}

void CellModel::print_newline() {
    line_end();
}

void CellModel::write_bytes(std::string_view bytes) {
    for (char c : bytes) write_byte(static_cast<unsigned char>(c));
}

void CellModel::write_byte(unsigned char byte) {
    switch (byte) {
        case kBell:
            if (events_) events_->bell();
            return;
        case kTab:
            tab();
            return;
        case kLineFeed:
        case kReturn:
            // Either byte alone is a full line end, so the pair moves down twice.
            line_end();
            return;
        case kHome:
            row_ = 1;
            column_ = 1;
            return;
        case kFormFeed:
            clear_screen();
            return;
        case kRight:
            // Wraps to the next row without ever scrolling; at the last column of row 24 or 25 the
            // cursor stays put.
            if (column_ < width_) {
                ++column_;
            } else if (row_ < kWindowRows) {
                ++row_;
                column_ = 1;
            }
            return;
        case kLeft:
            if (column_ > 1) {
                --column_;
            } else if (row_ > 1) {
                --row_;
                column_ = width_;
            }
            return;
        case kUp:
            if (row_ > 1) --row_;
            return;
        case kDown:
            if (row_ < kWindowRows) ++row_;
            return;
        default:
            store(byte);
    }
}

void CellModel::store(unsigned char byte) {
    at(row_, column_) = Cell{byte, attribute_};
    // Reported before the column advances, so the listener gets this cell's position, and a scroll
    // caused by it is reported afterwards.
    if (events_) events_->cell_written(row_, column_);
    ++column_;
    // A character in column W moves on at once; on row 24 that scrolls now.
    if (column_ > width_) line_end();
}

void CellModel::tab() {
    // From column 10 the next stop is 17, which makes seven spaces.
    const int stop = ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1;
    // Past column W the spaces fill the row and the byte writer's line end follows.
    const int count = std::min(stop, width_ + 1) - column_;
    for (int i = 0; i < count; ++i) store(' ');
}

void CellModel::line_end() {
    column_ = 1;
    if (row_ < kWindowRows) {
        ++row_;
    } else {
        // Row 25 falls back into the window; what stands on it stays.
        row_ = kWindowRows;
        scroll_window();
    }
}

void CellModel::scroll_window() {
    const auto row_size = static_cast<std::ptrdiff_t>(width_);
    auto first = cells_.begin();
    // Rows 2 to 24 move up one; copying forward is sound because the destination starts before the
    // source. Row 25 lies beyond the range and is untouched.
    std::copy(first + row_size, first + kWindowRows * row_size, first);
    std::fill(first + (kWindowRows - 1) * row_size, first + kWindowRows * row_size,
              Cell{' ', attribute_});
    if (events_) events_->window_scrolled();
}

}  // namespace karvelon::console
