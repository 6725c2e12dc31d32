// The index kept beside a partly decoded file (NAME.7MF): what the file is
// and which lines it still lacks, so that a correction file can complete it
// later. Binary, little-endian, in the layout the sender's coder also reads:
//   "7PLUS-index" LF, 8.3 name (lower case) LF, long name LF,
//   u32 time, u16 lines per part, u32 count of missing lines,
//   u32 pairs [begin, end) of missing lines over the whole file,
//   u32 0xFFFFFFFF, u32 file size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

struct KeptIndex {
    std::string short_name;  // lower case
    std::string long_name;
    std::uint32_t dos_time = 0;  // 0: unknown, every footer was damaged
    unsigned lines_per_part = 0;
    std::uint32_t size = 0;
    std::vector<std::uint32_t> missing;  // line numbers over the whole file, ascending
};

std::string format_kept_index(const KeptIndex& index);
std::optional<KeptIndex> parse_kept_index(std::string_view bytes);

}  // namespace karvelon::sevenplus
