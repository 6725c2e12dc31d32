#pragma once

#include <string>
#include <string_view>

namespace karvelon::interpreter {

// Where commands write: their output, buffered until the command is done or
// a program is started, and their messages, which flush the output first so
// that the two stay in order on a shared terminal. What goes to a terminal
// is in the terminal's own characters.
class Output {
  public:
    Output(int out_fd, int err_fd);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    void write(std::string_view text);
    void line(std::string_view text);
    void error(std::string_view text);
    void flush();
    // A program started shares the terminal: what it writes is not seen here.
    void program_started() { plain_text_only_ = false; }
    // Nothing but plain text (no escape or other control byte beyond line
    // ends, tabs, backspace and the bell) went out, and no program ran.
    bool plain_text_only() const { return plain_text_only_; }

  private:
    int out_fd_;
    int err_fd_;
    // A terminal gets the text in the characters it has (names are UTF-8).
    bool out_terminal_;
    bool err_terminal_;
    bool plain_text_only_ = true;
    std::string buffer_;
};

}  // namespace karvelon::interpreter
