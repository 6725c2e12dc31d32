/*
 * Computes the checks of a line and compares them with the digits stored in it, along separate
 * paths for data lines and control lines. The functions that read stored fields index fixed
 * columns without a length test, so they need a full line; both validators test the length before
 * calling them.
 */
#include "sevenplus/line_check.h"

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"

namespace karvelon::sevenplus {

std::uint16_t line_check2(std::string_view line) {
    return crc7p_reversed(line.substr(0, kCheck2Covers)) & kCheck2Mask;
}

std::optional<std::uint16_t> stored_check2(std::string_view line) {
    int low = digit_of(line[kCheck2Column]);
    int high = digit_of(line[kCheck2Column + 1]);
    if (low < 0 || high < 0) return std::nullopt;
    // Two digits reach 46655, beyond 15 bits; a stored value above 0x7FFF matches no computed
    // check.
    return static_cast<std::uint16_t>(low + kRadix * high);
}

std::optional<LineTag> stored_tag(std::string_view line) {
    int d0 = digit_of(line[kTagColumn]);
    int d1 = digit_of(line[kTagColumn + 1]);
    int d2 = digit_of(line[kTagColumn + 2]);
    if (d0 < 0 || d1 < 0 || d2 < 0) return std::nullopt;
    unsigned v = static_cast<unsigned>(d0) + kRadix * (d1 + kRadix * static_cast<unsigned>(d2));
    unsigned number = v >> kLineNumberShift;
    if (number > kMaxLineNumber) return std::nullopt;
    return LineTag{number, static_cast<std::uint16_t>(v & kLineCrcMask)};
}

DataLineCrcs data_line_crcs(std::string_view line) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::uint16_t forward = 0;
    std::uint16_t backward = 0;
    for (std::size_t i = 0; i < kDataChars; i += 2) {
        forward = crc7p_step2(forward, at(i), at(i + 1));
        backward = crc7p_step2(backward, at(kCheck2Covers - 1 - i), at(kCheck2Covers - 2 - i));
    }
    // The loop took columns 66 down to 3; columns 2, 1 and 0 are left.
    static_assert(kCheck2Covers == kDataChars + 3);
    backward = crc7p_step2(backward, at(2), at(1));
    backward = crc7p_step(backward, at(0));
    return {forward, static_cast<std::uint16_t>(backward & kCheck2Mask)};
}

bool data_line_valid(std::string_view line) {
    if (line.size() != kLineLength) return false;
    // The CRCs run over raw bytes and do not show whether a byte is a code digit, so that is
    // tested separately.
    for (std::size_t i = 0; i < kDataChars; ++i)
        if (digit_of(line[i]) < 0) return false;
    auto tag = stored_tag(line);
    auto check2 = stored_check2(line);
    if (!tag || !check2) return false;
    const DataLineCrcs crcs = data_line_crcs(line);
    return (crcs.line & kLineCrcMask) == tag->crc && crcs.check2 == *check2;
}

bool control_line_valid(std::string_view line) {
    if (line.size() != kLineLength) return false;
    int mini = digit_of(line[kMiniCrcColumn]);
    if (mini < 0 || static_cast<unsigned>(mini) != crc7p(line.substr(0, kMiniCrcCovers)) % kRadix)
        return false;
    auto check2 = stored_check2(line);
    return check2 && *check2 == line_check2(line);
}

void seal_control_line(std::string& line) {
    // Cuts a longer line and pads a shorter one with NUL bytes, which the CRCs then cover.
    line.resize(kLineLength);
    line[kMiniCrcColumn] =
        code_char(crc7p(std::string_view(line).substr(0, kMiniCrcCovers)) % kRadix);
    // Column 66 must be written by now, because this check covers it. The value is at most 32767,
    // so the high digit is at most 151.
    std::uint16_t check2 = line_check2(line);
    line[kCheck2Column] = code_char(check2 % kRadix);
    line[kCheck2Column + 1] = code_char(check2 / kRadix);
}

}  // namespace karvelon::sevenplus
