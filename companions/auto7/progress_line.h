// One line at the terminal that shows how far long work has come and is
// rewritten in place: each update is one write, and clear() leaves the line
// empty with the cursor at its start. Without a terminal it writes nothing.
#pragma once

#include <string>
#include <string_view>

namespace karvelon::auto7 {

class ProgressLine {
  public:
    // Shows on fd only when it is a terminal and wanted is true.
    ProgressLine(int fd, bool wanted);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool active() const { return active_; }
    void show(std::string_view text);
    // Before any other output, so that it does not run into the line.
    void clear();

  private:
    void write_all(std::string_view bytes) const;

    int fd_;
    bool active_;
    bool shown_ = false;
};

}  // namespace karvelon::auto7
