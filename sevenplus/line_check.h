// The check fields that every line of a part carries. A data line holds its
// line number and a 14-bit CRC of its 64 data characters; header, long-name
// and footer lines (control lines) hold a one-character CRC instead; and every
// line ends in a 15-bit CRC of its first 67 characters taken right to left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sevenplus/line_layout.h"

namespace karvelon::sevenplus {

// The 15-bit CRC over columns 66 down to 0.
std::uint16_t line_check2(std::string_view line);

// The number stored in columns 67-68, or nullopt when they are no code digits.
std::optional<std::uint16_t> stored_check2(std::string_view line);

// Line number and line CRC of a data line, from columns 64-66.
struct LineTag {
    unsigned number;
    std::uint16_t crc;
};
std::optional<LineTag> stored_tag(std::string_view line);

// Both CRCs of a 69-character line, in one loop: two chains that do not wait
// for each other, so that the processor works on both at once.
struct DataLineCrcs {
    std::uint16_t line;    // all 16 bits over columns 0..63, left to right
    std::uint16_t check2;  // as line_check2
};
DataLineCrcs data_line_crcs(std::string_view line);

// Both checks of a data line hold and every character is a code digit.
bool data_line_valid(std::string_view line);

// Mini CRC and CRC2 of a header, long-name or footer line hold.
bool control_line_valid(std::string_view line);

// Writes columns 66-68 of a control line from its columns 0..65.
void seal_control_line(std::string& line);

}  // namespace karvelon::sevenplus
