/*
 * Splits bytes at LF, CR or CR LF, either whole in memory or as they arrive in pieces. split_lines
 * does the first and returns views into its input. LineSplitter does the second: feed hands on
 * complete lines straight from the piece where it can, and append keeps in pending_ the start of a
 * line that the piece breaks off. after_cr_ remembers a CR that was the last byte, so that an LF
 * opening the next piece is not taken for an empty line. finish must follow the last feed, or an
 * unended last line is lost.
 */
#include "companions/auto7/text_lines.h"

#include <algorithm>
#include <cstring>

#include "companions/auto7/line_check.h"

namespace karvelon::sevenplus {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The first CR or LF in [begin, end), or end. LF ends nearly every line, so
// it is looked for first, and CR only before it; next_lf keeps the LF found
// for the lines that CR alone ends before it.
const char* line_end(const char* begin, const char* end, const char*& next_lf) {
    // An LF still ahead of begin is reused. With none left next_lf is end, so the rest is not
    // searched again for each line that a CR ends.
    if (next_lf == nullptr || next_lf < begin) {
        const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
        next_lf = lf ? static_cast<const char*>(lf) : end;
    }
    const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(next_lf - begin));
    return cr ? static_cast<const char*>(cr) : next_lf;
}

const char* lf_or_end(const char* begin, const char* end) {
    const void* lf = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
    return lf ? static_cast<const char*>(lf) : end;
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    lines.reserve(bytes.size() / (kLineLength + 1) + 1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(bytes.substr(start, i - start));
            ++i;
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Bytes after the last line end make a line, but a line end at the very end adds no empty one:
    // a, CR LF, b, LF gives just a and b.
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::string_view trim_added_blanks(std::string_view line) {
    while (line.size() > kLineLength && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

void LineSplitter::append(std::string_view piece) {
    has_pending_ = true;
    std::size_t room = kMaxKeptLine - std::min(kMaxKeptLine, pending_.size());
    pending_.append(piece.substr(0, room));
    // With 250 bytes pending and a piece of 10, room is 6, and the last 4 bytes only decide
    // whether the line counts as cut.
    if (piece.size() > room &&
        !std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(room), piece.end(), blank))
        cut_ = true;
}

void LineSplitter::feed(std::string_view bytes) {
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
        const char* end = has_cr ? line_end(begin, bytes.data() + bytes.size(), next_lf)
                                 : lf_or_end(begin, bytes.data() + bytes.size());
        std::string_view piece(begin, static_cast<std::size_t>(end - begin));
        if (end == bytes.data() + bytes.size()) {
            append(piece);
            return;
        }
        if (has_pending_) {
            append(piece);
            // pending_ is cleared right after this call, so the sink must copy what it wants to
            // keep.
            sink_(pending_, cut_);
            pending_.clear();
            has_pending_ = false;
            cut_ = false;
        } else if (piece.size() > kMaxKeptLine) {
            bool cut = !std::all_of(piece.begin() + kMaxKeptLine, piece.end(), blank);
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

void LineSplitter::finish() {
    if (has_pending_) sink_(pending_, cut_);
    pending_.clear();
    has_pending_ = false;
    cut_ = false;
    after_cr_ = false;
}

}  // namespace karvelon::sevenplus
