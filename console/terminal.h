#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/type_ahead.h"

namespace karvelon::console {

struct TerminalSize {
    int rows;
    int columns;
};

struct CursorPosition {
    int row;
    int column;
};

// The controlling terminal, /dev/tty, whatever standard output is. Owns the
// descriptor and the modes found at start, and gives the modes back when it goes.
class Terminal {
  public:
    // Empty when the process has no controlling terminal.
    static std::optional<Terminal> open();

    Terminal(Terminal&& other) noexcept;
    Terminal& operator=(Terminal&&) = delete;
    Terminal(const Terminal&) = delete;
    ~Terminal();

    int fd() const { return fd_; }
    TerminalSize size() const;
    const termios& modes_at_start() const { return start_modes_; }
    // The line's speed in bits per second as the modes at start give it; 0
    // when they give none.
    long line_speed() const;

    // Keys one at a time, no echo, no line editing, no signals from keys, no
    // output processing (the console sends CR LF itself). Keys already
    // waiting were typed in the normal mode and are read as typed.
    void enter_raw_mode();
    void restore_modes();

    // Writes everything, retrying on interruption; a hung-up terminal is ignored.
    void write_all(std::string_view bytes);

    // The same, with the terminal's output processing off for these bytes
    // (a line feed only a line feed), whatever modes a command has set.
    void write_unprocessed(std::string_view bytes);

    // Reads what is there, waiting up to timeout_ms (-1: no limit) for the first
    // byte, or until `wake_fd` becomes readable. Returns false on time-out or a
    // wake-up; throws TerminalGone at end of file or a hang-up.
    bool read_some(std::string& into, int timeout_ms, int wake_fd);

    // Asks the terminal whether its cursor shows (ESC [ ? 25 $ p), when
    // `ask_visibility`, and where it stands (ESC [ 6 n), then writes `then`
    // in the same call; the answers come in with the keys, in that order.
    void request_cursor(std::string_view then = {}, bool ask_visibility = true);
    // Waits for that answer; keys typed meanwhile are appended to `typed`.
    // Empty when no answer comes in time.
    std::optional<CursorPosition> await_cursor(std::string& typed, int timeout_ms);

  private:
    Terminal(int fd, const termios& modes);

    int fd_;
    termios start_modes_;
    TypeAhead type_ahead_;
};

// The terminal was hung up or closed: the tool ends quietly.
struct TerminalGone {};

termios raw_modes_from(const termios& start);

// Finds the answer to the question whether the cursor shows and removes it:
// true for shown, false for hidden, empty when there is none or the terminal
// does not know the mode.
std::optional<bool> take_cursor_visibility_report(std::string& bytes);

// Finds a cursor position report in bytes read from the terminal and removes
// it; everything else stays (those are keys).
std::optional<CursorPosition> take_cursor_report(std::string& bytes);

}  // namespace karvelon::console
