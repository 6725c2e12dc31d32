// Splits received bytes into lines. Mail paths deliver LF, CR or CR LF line
// ends, so each of them ends a line; the bytes are never read as text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

namespace line_ends {

inline bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The first CR or LF in [begin, end), or end. LF ends nearly every line, so
// it is looked for first, and CR only before it; next_lf keeps the LF found
// for the lines that CR alone ends before it.
inline const char* line_end(const char* begin, const char* end, const char*& next_lf) {
    if (next_lf == nullptr || next_lf < begin) {
        const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
        next_lf = lf ? static_cast<const char*>(lf) : end;
    }
    const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(next_lf - begin));
    return cr ? static_cast<const char*>(cr) : next_lf;
}

inline const char* lf_or_end(const char* begin, const char* end) {
    const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
    return lf ? static_cast<const char*>(lf) : end;
}

}  // namespace line_ends

// The same split over bytes that arrive in pieces of any size, holding no
// more than kMaxKeptLine bytes between pieces. The sink is a template
// parameter, so that a reader of a long log pays no call through a
// std::function for each of its lines; LineSplitter takes any LineSink.
template <class Sink>
class BasicLineSplitter {
  public:
    explicit BasicLineSplitter(Sink sink) : sink_(std::move(sink)) {}

    void feed(std::string_view bytes) {
        // Most pieces hold no CR at all: then no line needs to be searched for one.
        const bool has_cr = std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
        std::size_t i = 0;
        if (after_cr_ && !bytes.empty()) {
            if (bytes.front() == '\n') i = 1;
            after_cr_ = false;
        }
        const char* next_lf = nullptr;
        while (i < bytes.size()) {
            const char* begin = bytes.data() + i;
            const char* end = has_cr
                                  ? line_ends::line_end(begin, bytes.data() + bytes.size(), next_lf)
                                  : line_ends::lf_or_end(begin, bytes.data() + bytes.size());
            std::string_view piece(begin, static_cast<std::size_t>(end - begin));
            if (end == bytes.data() + bytes.size()) {
                append(piece);
                return;
            }
            if (has_pending_) {
                append(piece);
                sink_(std::string_view(pending_), cut_);
                pending_.clear();
                has_pending_ = false;
                cut_ = false;
            } else if (piece.size() > kMaxKeptLine) {
                bool cut =
                    !std::all_of(piece.begin() + kMaxKeptLine, piece.end(), line_ends::blank);
                sink_(piece.substr(0, kMaxKeptLine), cut);
            } else {
                sink_(piece, false);
            }
            i = static_cast<std::size_t>(end - bytes.data()) + 1;
            if (*end == '\r') {
                if (i < bytes.size()) {
                    if (bytes[i] == '\n') ++i;
                } else {
                    after_cr_ = true;
                }
            }
        }
    }

    // The last line, when the bytes did not end with a line end.
    void finish() {
        if (has_pending_) sink_(std::string_view(pending_), cut_);
        pending_.clear();
        has_pending_ = false;
        cut_ = false;
        after_cr_ = false;
    }

  private:
    void append(std::string_view piece) {
        has_pending_ = true;
        std::size_t room = kMaxKeptLine - std::min(kMaxKeptLine, pending_.size());
        pending_.append(piece.substr(0, room));
        if (piece.size() > room && !std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(room),
                                                piece.end(), line_ends::blank))
            cut_ = true;
    }

    Sink sink_;
    std::string pending_;  // the start of a line that the next piece goes on with
    bool has_pending_ = false;
    bool cut_ = false;
    bool after_cr_ = false;  // an LF that comes next belongs to that CR
};

using LineSplitter = BasicLineSplitter<LineSink>;

}  // namespace karvelon::sevenplus
