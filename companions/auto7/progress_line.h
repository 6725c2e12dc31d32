// One line at the terminal that shows how far long work has come and is
// rewritten in place: each update is one write, and clear() leaves the line
// empty with the cursor at its start. Without a terminal it writes nothing.
// Over a slow link every byte costs time, so the line first shows when the
// work has taken half a second, and changes at most four times a second.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace karvelon::auto7 {

// When a progress line may change, from the times it is asked to; no I/O.
class ProgressPace {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kFirstAfter = std::chrono::milliseconds(500);
    static constexpr auto kEvery = std::chrono::milliseconds(250);

    explicit ProgressPace(Clock::time_point start) : start_(start) {}
    // True when an update at now is to be shown; it then counts as shown.
    // Inline, so that it is tested without the terminal code.
    bool due(Clock::time_point now) {
        if (now - start_ < kFirstAfter) return false;
        if (shown_once_ && now - last_ < kEvery) return false;
        shown_once_ = true;
        last_ = now;
        return true;
    }

  private:
    Clock::time_point start_;
    bool shown_once_ = false;
    Clock::time_point last_{};
};

class ProgressLine {
  public:
    // Shows on fd only when it is a terminal and wanted is true.
    ProgressLine(int fd, bool wanted);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool active() const { return active_; }
    // Shown only when the pace allows; else the text waits for the next.
    void show(std::string_view text);
    // Before any other output, so that it does not run into the line.
    void clear();

  private:
    void write_all(std::string_view bytes) const;

    int fd_;
    bool active_;
    bool shown_ = false;
    ProgressPace pace_;
};

}  // namespace karvelon::auto7
