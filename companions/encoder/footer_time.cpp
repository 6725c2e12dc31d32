/*
 * Packs a local time into the 32-bit MS-DOS form and writes that as the hex of a footer.
 */
#include "companions/encoder/footer_time.h"

#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

// What the 64-bit encoders put above the time, the same in every file seen.
constexpr std::uint64_t kHighWord = 0xFE00ull << 32;

}  // namespace

std::uint32_t dos_time_of(const std::tm& local) {
    int year = local.tm_year + 1900;
    if (year < 1980) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
    if (year > 2107) return 0xFF9FBF7Du;              // 2107-12-31 23:59:58
    // Holds a field within its range, so a leap second of 60 becomes 59 and cannot spill into the
    // minutes.
    auto field = [](int value, int low, int high) {
        return static_cast<std::uint32_t>(value < low ? low : value > high ? high : value);
    };
    // Seconds are halved to fit five bits, so odd ones are lost. 2000-03-20 12:00:00 gives
    // 28746000 in hex.
    return (static_cast<std::uint32_t>(year - 1980) << 25) |
           (field(local.tm_mon + 1, 1, 12) << 21) | (field(local.tm_mday, 1, 31) << 16) |
           (field(local.tm_hour, 0, 23) << 11) | (field(local.tm_min, 0, 59) << 5) |
           (field(local.tm_sec, 0, 59) / 2);
}

std::string footer_timestamp(std::uint32_t dos_time, TimeForm form) {
    return hex(form == TimeForm::with_high_word ? kHighWord | dos_time : dos_time, 1);
}

}  // namespace karvelon::sevenplus
