/*
 * Turns a file size and a split request into lines per part and a number of parts. Size checks
 * come first, which bounds the line count before any narrowing to unsigned. Each kind of request
 * then settles on a line count per part, and the number of parts follows from that.
 */
#include "companions/encoder/split_plan.h"

#include <algorithm>

#include "sevenplus/data_line.h"
#include "sevenplus/header_line.h"

namespace karvelon::sevenplus {

namespace {

// Rounds up; b must not be zero.
std::uint64_t divide_up(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

SplitPlan with_lines_per_part(std::uint64_t lines, std::uint64_t per_part) {
    SplitPlan plan;
    // A file of 10 lines at 138 a part gives 1 part of 10 lines.
    plan.split.lines_per_part = static_cast<unsigned>(std::min(per_part, lines));
    plan.split.parts = static_cast<unsigned>(divide_up(lines, per_part));
    return plan;
}

}  // namespace

SplitPlan plan_split(std::uint64_t file_size, SplitRequest request) {
    if (file_size == 0) return {SplitProblem::empty_file, {}};
    if (file_size > kMaxEncodedSize) return {SplitProblem::file_too_large, {}};
    const std::uint64_t lines = divide_up(file_size, kBytesPerLine);
    switch (request.kind) {
        case SplitKind::standard:
            // 40000 lines need 157 a part to stay within 255 parts.
            return with_lines_per_part(
                lines, std::max<std::uint64_t>(kStandardLinesPerPart, divide_up(lines, kMaxParts)));
        case SplitKind::lines_per_part:
            if (request.count == 0 || request.count > kMaxLinesPerPart)
                return {SplitProblem::bad_count, {}};
            if (divide_up(lines, request.count) > kMaxParts)
                return {SplitProblem::too_many_parts, {}};
            return with_lines_per_part(lines, request.count);
        case SplitKind::parts:
            if (request.count == 0 || request.count > kMaxParts)
                return {SplitProblem::bad_count, {}};
            if (divide_up(lines, request.count) > kMaxLinesPerPart)
                return {SplitProblem::parts_too_large, {}};
            // 10 lines in 6 parts gives 2 a part, so 5 parts.
            return with_lines_per_part(lines, divide_up(lines, request.count));
    }
    return {SplitProblem::bad_count, {}};
}

}  // namespace karvelon::sevenplus
