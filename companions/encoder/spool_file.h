// Texts kept out of memory for a while: an unnamed file that is gone when
// its owner is, whatever ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/unique_fd.h"

namespace karvelon::encoder {

class SpoolFile {
  public:
    // 0 or an errno. In the current directory where it takes unnamed files,
    // else in the system's directory for temporary files.
    int open();
    // Where text now stands; a failed write is kept for error().
    std::uint64_t keep(std::string_view text);
    // 0 or an errno.
    int fetch(std::uint64_t at, std::size_t size, std::string& text) const;
    int error() const { return error_; }

  private:
    os::UniqueFd fd_;
    std::uint64_t end_ = 0;
    int error_ = 0;
};

}  // namespace karvelon::encoder
