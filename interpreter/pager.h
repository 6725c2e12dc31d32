#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interpreter/key_wait.h"
#include "interpreter/session.h"

namespace karvelon::interpreter {

// Lines written one screen at a time: when standard output is a terminal,
// a full screen (its rows less one, a long line counting for the rows it
// wraps to) is followed by the pause text and a wait for any key. To a
// file or pipe the lines go straight through.
class Pager {
  public:
    // Without pausing, every line goes straight through.
    Pager(Session& session, std::string_view pause_text, bool pausing = true);

    // Writes one line; false once the operator stopped it with Ctrl-C.
    bool line(std::string_view text);
    bool stopped() const { return stopped_; }

  private:
    Session& session_;
    std::string pause_text_;
    std::optional<ScreenSize> screen_;
    int rows_used_ = 0;
    bool stopped_ = false;
};

}  // namespace karvelon::interpreter
