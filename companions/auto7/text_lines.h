// Splits received bytes into lines. Mail paths deliver LF, CR or CR LF line
// ends, so each of them ends a line; the bytes are never read as text.
#pragma once

#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

std::vector<std::string_view> split_lines(std::string_view bytes);

// A line as read, without blanks that a mail system added after its end:
// code lines never end in a blank, so only those past column 69 go.
std::string_view trim_added_blanks(std::string_view line);

}  // namespace karvelon::sevenplus
