#pragma once

#include <string_view>

namespace karvelon::startup {

// Whether the terminal named by TERM (null when TERM is not set) can show the
// screen: colours, cursor placement and a scroll region. A dumb terminal
// cannot, and without TERM there is nothing to say what the terminal is.
bool terminal_can_show_screen(const char* term);

inline constexpr std::string_view kDumbTerminalMessage =
    "karvelon: deze terminal kan het scherm niet tonen (zet TERM, bijv. op xterm)\n";

}  // namespace karvelon::startup
