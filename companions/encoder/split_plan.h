// How a file's lines are shared out over parts: by the number of lines a
// part, by the number of parts, or by the usual size of a mailbox message.
#pragma once

#include <cstdint>

namespace karvelon::sevenplus {

// 138 lines (8556 bytes of the file) a part, unless that makes too many parts.
inline constexpr unsigned kStandardLinesPerPart = 138;
// 255 parts of 512 lines of 62 bytes.
inline constexpr std::uint32_t kMaxEncodedSize = 255u * 512u * 62u;

enum class SplitKind { standard, lines_per_part, parts };

struct SplitRequest {
    SplitKind kind = SplitKind::standard;
    unsigned count = 0;  // lines a part, or parts
};

struct Split {
    unsigned lines_per_part = 0;  // as the header gives it: never above the file's line count
    unsigned parts = 0;
};

enum class SplitProblem {
    none,
    empty_file,
    file_too_large,   // more than 255 parts of 512 lines
    bad_count,        // 0 lines or parts, more than 512 lines or 255 parts
    too_many_parts,   // so few lines a part that more than 255 parts are needed
    parts_too_large,  // so few parts that one needs more than 512 lines
};

struct SplitPlan {
    SplitProblem problem = SplitProblem::none;
    Split split;
};

// Asked for N parts, the lines are shared out evenly, the last part taking
// what is left; small files may then need fewer parts than asked for.
SplitPlan plan_split(std::uint64_t file_size, SplitRequest request);

}  // namespace karvelon::sevenplus
