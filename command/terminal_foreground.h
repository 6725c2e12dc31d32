#pragma once

namespace karvelon::command {

// The terminal's foreground group back to the tool, if the command took it.
void take_back_foreground(int tty_fd);

}  // namespace karvelon::command
