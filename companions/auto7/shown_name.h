// Names that come from a received set or from the directory, as they may be
// shown on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace karvelon::sevenplus {

// Every control byte (0-31, 127), every byte of an escape sequence that such
// a byte starts, and every C1 control (a lone byte 0x80-0x9F, or one encoded
// in UTF-8, with the sequence it starts) becomes '?', so that no name can
// move the cursor, change colours or set the window title. Valid UTF-8 and
// every other byte stay as they are.
std::string shown_name(std::string_view name);

// The length of the valid UTF-8 sequence of two bytes or more that starts at
// byte i of text, or 0.
std::size_t utf8_length(std::string_view text, std::size_t i);

}  // namespace karvelon::sevenplus
