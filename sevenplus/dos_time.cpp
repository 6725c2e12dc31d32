/*
 * Splits a packed 32-bit MS-DOS date and time into its fields with shifts and masks; the text form
 * goes through the same decoder and prints the raw hex when it refuses.
 */
#include "sevenplus/dos_time.h"

#include <cstdio>

namespace karvelon::sevenplus {

std::optional<DosTime> decode_dos_time(std::uint32_t value) {
    DosTime t{};
    // Seconds are stored halved: 0x28746000 decodes to 20-03-2000 12:00:00. Stored values 30 and
    // 31 give 60 and 62, which the range test refuses.
    t.second = static_cast<int>(value & 0x1F) * 2;
    t.minute = static_cast<int>((value >> 5) & 0x3F);
    t.hour = static_cast<int>((value >> 11) & 0x1F);
    t.day = static_cast<int>((value >> 16) & 0x1F);
    t.month = static_cast<int>((value >> 21) & 0x0F);
    t.year = 1980 + static_cast<int>(value >> 25);
    if (t.second > 59 || t.minute > 59 || t.hour > 23 || t.day < 1 || t.month < 1 || t.month > 12)
        return std::nullopt;
    return t;
}

std::string dos_time_text(std::uint32_t value) {
    auto t = decode_dos_time(value);
    char buffer[32];
    if (!t)
        std::snprintf(buffer, sizeof buffer, "ongeldig, %08X", static_cast<unsigned>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d %02d:%02d:%02d", t->day, t->month,
                      t->year, t->hour, t->minute, t->second);
    return buffer;
}

}  // namespace karvelon::sevenplus
