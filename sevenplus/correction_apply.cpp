/*
 * Patches the gaps of a partly decoded file with lines from a correction. match_correction names
 * the first difference it finds; apply_correction does not call it, so the caller has to check
 * first. Each entry is then validated, looked up among the missing lines and copied into place.
 */
#include "sevenplus/correction_apply.h"

#include <algorithm>

#include "dosname/letter_case.h"
#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

CorrectionMismatch match_correction(const KeptIndex& index, const Correction& correction) {
    if (!dosname::equals_ignoring_case(index.short_name, correction.short_name))
        return CorrectionMismatch::name;
    if (index.size != correction.size) return CorrectionMismatch::size;
    if (index.lines_per_part != correction.lines_per_part) return CorrectionMismatch::split;
    // A kept time of 0 is none at all: then the correction's is the only one.
    if (index.dos_time != 0 && index.dos_time != correction.dos_time)
        return CorrectionMismatch::time;
    return CorrectionMismatch::none;
}

CorrectionResult apply_correction(KeptIndex& index, std::string& data,
                                  const Correction& correction) {
    CorrectionResult result;
    for (const auto& entry : correction.lines) {
        std::optional<DataLine> line;
        if (data_line_valid(entry.code)) line = decode_data_line(entry.code);
        // Lines count from 0 within a part; a number at or past lines_per_part would land in the
        // next part.
        if (!line || line->number != entry.line || entry.part == 0 ||
            entry.line >= index.lines_per_part) {
            ++result.unusable;
            continue;
        }
        std::uint64_t global =
            static_cast<std::uint64_t>(entry.part - 1) * index.lines_per_part + entry.line;
        // Needs missing in ascending order, which erase keeps. A line given twice is skipped the
        // second time.
        auto it = std::lower_bound(index.missing.begin(), index.missing.end(), global);
        if (it == index.missing.end() || *it != global) continue;
        std::size_t offset = static_cast<std::size_t>(global) * kBytesPerLine;
        if (offset >= data.size()) continue;
        // The file's last line may be partly padding, which is dropped.
        std::size_t count = std::min(kBytesPerLine, data.size() - offset);
        std::copy_n(line->bytes.begin(), count, data.begin() + static_cast<std::ptrdiff_t>(offset));
        index.missing.erase(it);
        ++result.filled;
    }
    return result;
}

}  // namespace karvelon::sevenplus
