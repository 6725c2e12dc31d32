// The MS-DOS date and time that footers carry: the file's modification time
// in the sender's local time, to two seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace karvelon::sevenplus {

struct DosTime {
    int year;  // 1980..2107
    int month;
    int day;
    int hour;
    int minute;
    int second;
    friend bool operator==(const DosTime&, const DosTime&) = default;
};

// nullopt when a field is out of its range (a footer that only looks valid).
std::optional<DosTime> decode_dos_time(std::uint32_t value);

// "20-03-2000 12:00:00", as the sender's clock gave it, for the messages of
// both programs; a value out of range is shown as its hex.
std::string dos_time_text(std::uint32_t value);

}  // namespace karvelon::sevenplus
