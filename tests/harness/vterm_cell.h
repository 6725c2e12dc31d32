// Reading what libvterm holds for a cell: its characters as UTF-8 and its
// colours as palette indices, the same way for every test that drives a
// libvterm screen.
#pragma once

#include <vterm.h>

#include <string>

namespace karvelon::pty {

void append_utf8(std::string& out, char32_t c);

// The palette index of the colour; kDefaultColour or kRgbColour when it has none.
int colour_index(const VTermColor& colour, bool foreground);

}  // namespace karvelon::pty
