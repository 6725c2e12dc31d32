#pragma once

#include <string_view>

namespace karvelon::charset {

// The UTF-8 text of the code-page-437 glyph that a screen cell holding `byte` shows. Every
// byte has one, 0 to 31 and 127 included: terminals speak Unicode, the screen model speaks
// CP437.
std::string_view cp437_utf8(unsigned char byte);

}  // namespace karvelon::charset
