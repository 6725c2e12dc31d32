// The MS-DOS date and time that footers carry: the file's modification time
// in the sender's local time, to two seconds.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace karvelon::sevenplus
