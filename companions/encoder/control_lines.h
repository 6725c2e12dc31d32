// The lines around a part's data lines, each 69 characters with its own
// checks: the header that opens every part, the long-name line after the
// first header, and the footer that closes every part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karvelon::sevenplus {

// The long name keeps at most this much of the file's name: the line needs
// its '/' on either side and its marks.
inline constexpr std::size_t kMaxLongName = 60;

struct HeaderFields {
    unsigned part = 0;
    unsigned parts = 0;
    std::string_view short_name;
    std::uint32_t size = 0;
    unsigned lines_in_part = 0;
    unsigned lines_per_part = 0;
};

// With the '*' mark that announces the long-name line, which every header
// carries, as the long-name line is written for every set.
std::string header_line(const HeaderFields& fields);

// The file's name as a set carries it: shortened to kMaxLongName before its
// extension, which stays (before a UTF-8 character that would not fit
// whole), control bytes made '_' so that it cannot end a line early.
std::string long_name_of(std::string_view file_name);

std::string long_name_line(std::string_view file_name);

std::string footer_line(std::string_view short_name, unsigned part, unsigned parts,
                        std::string_view timestamp);

}  // namespace karvelon::sevenplus
