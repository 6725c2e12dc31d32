// How many cells two emulated screens show differently, as a person sees
// them: the glyph, and for what is not blank its foreground, blink and
// boldness; the background everywhere; and the cursor with its visibility
// (counted as one).
#pragma once

#include "tests/harness/pty_session.h"

namespace karvelon::bench {

inline int screen_differences(const pty::PtySession& a, const pty::PtySession& b) {
    int found = 0;
    for (int row = 1; row <= a.rows(); ++row) {
        for (int column = 1; column <= a.columns(); ++column) {
            const auto x = a.cell(row, column);
            const auto y = b.cell(row, column);
            if (x.blank() != y.blank() || x.background != y.background ||
                (!x.blank() && (x.glyph != y.glyph || x.foreground != y.foreground ||
                                x.blink != y.blink || x.bold != y.bold))) {
                ++found;
            }
        }
    }
    if (a.cursor() != b.cursor() || a.cursor_visible() != b.cursor_visible()) ++found;
    return found;
}

}  // namespace karvelon::bench
