/*
 * Cuts a buffer into views of its lines, valid only while the buffer lives, and strips blanks past
 * the code width.
 */
#include "sevenplus/text_lines.h"

#include <algorithm>
#include <cstring>

#include "sevenplus/line_check.h"

namespace karvelon::sevenplus {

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
            // CR LF is one line end, but LF CR gives an empty line between.
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Bytes that finish with a line end add no empty last line.
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::string_view trim_added_blanks(std::string_view line) {
    while (line.size() > kLineLength && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

}  // namespace karvelon::sevenplus
