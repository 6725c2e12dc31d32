/*
 * Keeps a model of the screen with one signed char per cell, stored row after row: the background
 * code of a known blank, or kNotBlank. Nothing here writes to the terminal, so callers must record
 * what they send for the model to stay true.
 */
#include "console/terminal_state.h"

#include <algorithm>
#include <cstddef>

namespace karvelon::console {

TerminalState::TerminalState(int rows, int columns)
    : columns_(columns),
      shown_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), kNotBlank) {}

void TerminalState::forget() {
    cursor_unknown();
    pen = Pen{};
    std::fill(shown_.begin(), shown_.end(), kNotBlank);
    // After a command the region is reset at once, and after a stop the
    // redraw resets it: either way it stays known.
    if (region != ScrollRegion::window) region = ScrollRegion::unknown;
}

void TerminalState::forget_cells_and_cursor() {
    cursor_unknown();
    std::fill(shown_.begin(), shown_.end(), kNotBlank);
}

// Rows and columns count from 1 and are not checked: with 80 columns, row 2, column 3 is index 1 *
// 80 + 2 = 82.
signed char& TerminalState::shown(int row, int column) {
    return shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

bool TerminalState::shown_blank(int row, int first, int last, int background) const {
    const std::size_t base = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_);
    for (int column = first; column <= last; ++column) {
        if (shown_[base + static_cast<std::size_t>(column - 1)] != background) return false;
    }
    return true;
}

void TerminalState::all_blank(int background) {
    std::fill(shown_.begin(), shown_.end(), static_cast<signed char>(background));
}

void TerminalState::scrolled(int bottom, int background) {
    const auto row_size = static_cast<std::ptrdiff_t>(columns_);
    auto first = shown_.begin();
    // The target starts before the source, so a forward copy is right for these overlapping
    // ranges. Rows below bottom stay as they are.
    std::copy(first + row_size, first + bottom * row_size, first);
    std::fill(first + (bottom - 1) * row_size, first + bottom * row_size,
              static_cast<signed char>(background));
}

}  // namespace karvelon::console
