// The header line that opens every part:
//  " go_7+. 001 of 003 DATA.BIN     0030000 2880 0A2 (7PLUS v2.2) " + marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sevenplus/line_layout.h"

namespace karvelon::sevenplus {

struct Header {
    unsigned part = 0;
    unsigned parts = 0;
    std::string name;  // the 8.3 name, as written (upper case)
    std::uint32_t size = 0;
    unsigned code_chars = 0;  // 64 per data line of this part
    unsigned lines_per_part = 0;
    bool long_name_follows = false;

    unsigned total_lines() const {
        return static_cast<unsigned>((size + kBytesPerLine - 1) / kBytesPerLine);
    }
    unsigned lines_in_part(unsigned k) const;
    // Part count, name, size and split are what every part of a set shares.
    bool same_set(const Header& other) const;
};

// True for a line that a header begins with; a mail system may have eaten
// the leading blank, which a repair puts back.
bool looks_like_header(std::string_view line);

// The fields of a header line whose checks hold; nullopt when a field is out
// of form or the fields do not describe one consistent set.
std::optional<Header> parse_header_line(std::string_view line);

// The 0xB0 0xB1 0xB2 marks of a header with the 8th bit gone: the sign that
// the path stripped every byte to 7 bits.
bool header_lost_8th_bit(std::string_view line);

}  // namespace karvelon::sevenplus
