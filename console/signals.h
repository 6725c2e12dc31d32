#pragma once

#include <termios.h>

#include <optional>

namespace karvelon::console {

// Signal handling for the life of the console. Handlers only write to a pipe,
// except SIGTSTP, which must give the terminal back before the stop and take it
// again after. Break signals are ignored: the break keys never end the tool.
class SignalWatch {
  public:
    SignalWatch(int tty_fd, const termios& start_modes, const termios& raw_modes);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable when an ending signal (SIGTERM, SIGHUP and the others whose
    // default would end the tool) has arrived.
    int wake_fd() const;
    // The ending signal that arrived, if any (it stays noted).
    std::optional<int> end_signal();
    // Whether the terminal was given away by a stop since the last call.
    bool take_stopped();
    // What the stop gives the shell: the cursor as found at start.
    void set_cursor_shown_at_start(bool shown);
    // While a command has the terminal, a stop and continue must not put it in raw mode.
    void set_raw_active(bool active);
};

}  // namespace karvelon::console
