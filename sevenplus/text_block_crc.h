// The CRC that closes an error report or a correction file. It is taken over
// the lines as the sender's coder reads them: in pieces of at most 80 bytes,
// each piece ending in one LF, where a piece that fills 80 bytes has its last
// byte replaced by the LF.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

std::uint16_t text_block_crc(const std::vector<std::string_view>& lines);

// The same CRC with one more line taken in, for a block read a line at a time.
std::uint16_t text_block_crc_step(std::uint16_t r, std::string_view line);

}  // namespace karvelon::sevenplus
