/*
 * Where the normal modes made Enter a line feed, turns it back in the next left_ bytes; with 5
 * left and 3 read, 2 remain for later.
 */
#include "console/type_ahead.h"

#include <algorithm>

namespace karvelon::console {

TypeAhead::TypeAhead(const termios& normal_modes)
    : enter_became_line_feed_((normal_modes.c_iflag & ICRNL) != 0 &&
                              (normal_modes.c_iflag & IGNCR) == 0) {}

void TypeAhead::translate(std::span<char> bytes) {
    const std::size_t count = std::min(left_, bytes.size());
    left_ -= count;
    if (!enter_became_line_feed_) return;
    for (char& byte : bytes.first(count)) {
        if (byte == '\n') byte = '\r';
    }
}

}  // namespace karvelon::console
