#pragma once

#include <optional>
#include <string_view>

#include "os/unique_fd.h"

namespace karvelon::interpreter {

// The pipe through which the tool learns where the interpreter ended and
// which device failure it met. Taken from KARVELON_REPORT_FD at start; the
// variable leaves the environment and the descriptor is closed on exec, so
// that no program started sees either.
class ReportChannel {
  public:
    static ReportChannel from_environment();

    // Writes the records and closes the channel; later calls write nothing.
    void send(std::string_view current_directory, std::optional<std::string_view> fault,
              bool plain_text);  // plain text only, reported with this process's id

  private:
    os::UniqueFd fd_;
};

}  // namespace karvelon::interpreter
