#pragma once

#include <termios.h>

#include <cstddef>
#include <span>

namespace karvelon::console {

// Keys typed while the terminal was in its normal mode (before the tool
// started, or while a command ran) and read only after the tool set its own
// mode. The normal mode turned their Enter into a line feed; for those bytes
// alone a line feed is Enter again, while a Ctrl-J typed at a prompt stays a
// line feed.
class TypeAhead {
  public:
    explicit TypeAhead(const termios& normal_modes);

    // `count` bytes were waiting when the tool's own mode began; they are the
    // next bytes read.
    void queued(std::size_t count) { left_ = count; }
    // Applied to the bytes as they are read from the terminal, in order.
    void translate(std::span<char> bytes);

  private:
    bool enter_became_line_feed_;
    std::size_t left_ = 0;
};

}  // namespace karvelon::console
