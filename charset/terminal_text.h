#pragma once

#include <string>
#include <string_view>

#include "charset/terminal_charset.h"

namespace karvelon::charset {

// Text that a program prints (its messages, and names as they stand on disk:
// UTF-8 where they are valid UTF-8) as the terminal should get it. In UTF-8
// it stays as it is. Otherwise each character beyond ASCII becomes the
// terminal's own character for it, else the nearest ASCII character of its
// code-page-437 glyph, else "?"; a byte that is no UTF-8 stays only where the
// terminal's 8-bit set has a character for it. So nothing from 128 to 159
// goes out but to a code-page-437 terminal.
std::string text_for_terminal(std::string_view text, Encoding encoding);

// The same, for the terminal of this process (detected once).
std::string text_for_this_terminal(std::string_view text);

}  // namespace karvelon::charset
