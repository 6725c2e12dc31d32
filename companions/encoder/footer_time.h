// The time a footer carries: the file's modification time as an MS-DOS date
// and time, written in hex. Some encoders built for 64 bits write junk above
// bit 31 ("FE0028746000"); readers keep only the low 32 bits, but one such
// reader then finds its own correction files "of another version". The plain
// form ("28746000") is what DOS-era files carry and is written by default.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace karvelon::sevenplus {

enum class TimeForm { plain, with_high_word };

// A broken-down local time as an MS-DOS date and time, to two seconds; times
// outside 1980..2107 are held at the nearer end.
std::uint32_t dos_time_of(const std::tm& local);

// The hex between the footer's brackets.
std::string footer_timestamp(std::uint32_t dos_time, TimeForm form);

}  // namespace karvelon::sevenplus
