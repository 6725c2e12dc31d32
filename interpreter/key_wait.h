#pragma once

#include <optional>

namespace karvelon::interpreter {

// Waits for one key at the terminal, whatever standard input is (after
// "dir | more" it is the pipe), without echo and without waiting for Enter;
// the terminal's modes are back as they were before this returns, also when
// a signal to end comes meanwhile (it takes effect right after).
enum class KeyWait { key, interrupt, no_terminal };
KeyWait wait_for_key();

// The terminal's rows and columns, when standard output is one.
struct ScreenSize {
    int rows = 25;
    int columns = 80;
};
std::optional<ScreenSize> screen_size();

}  // namespace karvelon::interpreter
