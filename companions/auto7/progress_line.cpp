#include "companions/auto7/progress_line.h"

#include <unistd.h>

#include "os/write_all.h"

namespace karvelon::auto7 {

namespace {

// CR goes back to the start of the line; CSI K (EL) erases from the cursor to
// the end of the line, so a shorter text leaves nothing of a longer one.
constexpr std::string_view kStartOfLine = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

}  // namespace

ProgressLine::ProgressLine(int fd, bool wanted)
    : fd_(fd), active_(wanted && isatty(fd) == 1), pace_(ProgressPace::Clock::now()) {}

void ProgressLine::write_all(std::string_view bytes) const {
    // A progress line that cannot be shown is no reason to stop decoding.
    [[maybe_unused]] const int error = os::write_all(fd_, bytes);
}

void ProgressLine::show(std::string_view text) {
    if (!active_ || !pace_.due(ProgressPace::Clock::now())) return;
    std::string line;
    line.reserve(text.size() + 8);
    line += kStartOfLine;
    line += text;
    line += kEraseToEnd;
    write_all(line);
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    std::string line(kStartOfLine);
    line += kEraseToEnd;
    write_all(line);
    shown_ = false;
}

}  // namespace karvelon::auto7
