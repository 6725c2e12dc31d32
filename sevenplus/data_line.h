// A data line: 62 file bytes as two halves of 31 bytes, each half eight
// 31-bit groups, each group four radix-216 digits with the lowest first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sevenplus/line_layout.h"

namespace karvelon::sevenplus {

struct DataLine {
    unsigned number = 0;
    std::array<std::uint8_t, kBytesPerLine> bytes{};
};

// The contents of a line whose checks hold (data_line_valid); nullopt when a
// group of digits is too large for its 31 bits.
std::optional<DataLine> decode_data_line(std::string_view line);

// The same for a line that data_line_valid would take, and nullopt for any
// other, in one pass: what a reader does with nearly every line it gets.
std::optional<DataLine> read_valid_data_line(std::string_view line);

// The 69-character line for 62 bytes and a line number below 512.
std::string encode_data_line(const std::array<std::uint8_t, kBytesPerLine>& bytes, unsigned number);

// The same line written to out[0..68], for an encoder that writes a whole
// part into one buffer.
void write_data_line(const std::uint8_t* bytes, unsigned number, char* out);

}  // namespace karvelon::sevenplus
