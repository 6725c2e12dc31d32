// Splits received bytes into lines. Mail paths deliver LF, CR or CR LF line
// ends, so each of them ends a line; the bytes are never read as text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

std::vector<std::string_view> split_lines(std::string_view bytes);

// A line as read, without blanks that a mail system added after its end:
// code lines never end in a blank, so only those past column 69 go.
std::string_view trim_added_blanks(std::string_view line);

// The most of one line that is kept: far more than any line of the format
// with blanks added after it, and a bound on memory whatever arrives.
inline constexpr std::size_t kMaxKeptLine = 256;

// A line handed on by LineSplitter. A cut line was longer than kMaxKeptLine
// with something other than blanks past that: no line of the format.
using LineSink = std::function<void(std::string_view line, bool cut)>;

// The same split over bytes that arrive in pieces of any size, holding no
// more than kMaxKeptLine bytes between pieces.
class LineSplitter {
  public:
    explicit LineSplitter(LineSink sink) : sink_(std::move(sink)) {}
    void feed(std::string_view bytes);
    // The last line, when the bytes did not end with a line end.
    void finish();

  private:
    void append(std::string_view piece);

    LineSink sink_;
    std::string pending_;  // the start of a line that the next piece goes on with
    bool has_pending_ = false;
    bool cut_ = false;
    bool after_cr_ = false;  // an LF that comes next belongs to that CR
};

}  // namespace karvelon::sevenplus
