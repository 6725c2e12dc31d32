#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvelon::interpreter {

// Cuts bytes read from standard input into lines, without reading itself,
// so that it is tested without a terminal. A "\r" before the line end goes.
class LineSplitter {
  public:
    void feed(std::string_view bytes) { pending_.append(bytes); }
    std::optional<std::string> next_line();
    // At end of input: the last line if it had no line end.
    std::optional<std::string> rest();

  private:
    std::string pending_;
};

}  // namespace karvelon::interpreter
