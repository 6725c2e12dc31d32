#pragma once

#include <termios.h>

#include <optional>

namespace karvelon::console {

// Signal handling for the life of the console. Handlers only write to a pipe,
// except SIGTSTP, which must give the terminal back before the stop, and
// SIGCONT, which takes the keyboard again after it. Break signals are ignored: the break keys never
// end the tool.
class SignalWatch {
  public:
    SignalWatch(int tty_fd, const termios& start_modes, const termios& raw_modes);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable when an ending signal (SIGTERM, SIGHUP and the others whose
    // default would end the tool) or a continue has arrived.
    int wake_fd() const;
    // The ending signal that arrived, if any (it stays noted).
    std::optional<int> end_signal();
    // Whether the tool was continued after a stop since the last call. Takes
    // the wake-ups that came so far: call it before checking end_signal().
    bool take_continued();
    // What the stop gives the shell: the cursor as found at start.
    void set_cursor_shown_at_start(bool shown);
    // While a command has the terminal, a stop and continue must not put it in raw mode.
    void set_raw_active(bool active);
};

}  // namespace karvelon::console
