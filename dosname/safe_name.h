#pragma once

#include <string>
#include <string_view>

namespace karvelon::dosname {

// A name from a directory or a received file set as it may be shown on a
// terminal: every control byte (0-31, 127), every byte of an escape
// sequence that such a byte starts, and every C1 control (a lone byte 0x80
// to 0x9F, or one encoded in UTF-8) becomes "?", so that no name can move
// the cursor, change colours or set the window title. Valid UTF-8 and all
// other bytes stay as they are.
std::string safe_name(std::string_view name);

// The name as the companions' messages show it: safe, between single quotes.
std::string quoted(std::string_view name);

}  // namespace karvelon::dosname
