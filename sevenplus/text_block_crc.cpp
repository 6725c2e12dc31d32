/*
 * Carries one CRC value from piece to piece and line to line, so both functions agree when
 * stepping starts at 0.
 */
#include "sevenplus/text_block_crc.h"

#include "sevenplus/crc7p.h"

namespace karvelon::sevenplus {

std::uint16_t text_block_crc_step(std::uint16_t r, std::string_view line) {
    constexpr std::size_t kPiece = 80;
    while (line.size() >= kPiece) {
        r = crc7p_step(crc7p(line.substr(0, kPiece - 1), r), '\n');
        line.remove_prefix(kPiece);
    }
    // A line of exactly 80 bytes leaves an empty rest, which still adds an LF.
    return crc7p_step(crc7p(line, r), '\n');
}

std::uint16_t text_block_crc(const std::vector<std::string_view>& lines) {
    std::uint16_t r = 0;
    for (std::string_view line : lines) r = text_block_crc_step(r, line);
    return r;
}

}  // namespace karvelon::sevenplus
