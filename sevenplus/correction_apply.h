// Fills the lines that a partly decoded file lacks from a correction file.
#pragma once

#include <string>

#include "sevenplus/correction_file.h"
#include "sevenplus/kept_index.h"

namespace karvelon::sevenplus {

enum class CorrectionMismatch { none, name, size, split, time };

// Whether the correction was made for the file the index describes. The time
// is compared on its low 32 bits, which is all a footer's time means, and
// only when the index knows one.
CorrectionMismatch match_correction(const KeptIndex& index, const Correction& correction);

struct CorrectionResult {
    unsigned filled = 0;
    unsigned unusable = 0;  // lines past repair or not carrying their own number
};

// Writes each usable line that index lists as missing into data (index.size
// bytes) and takes it off the list.
CorrectionResult apply_correction(KeptIndex& index, std::string& data,
                                  const Correction& correction);

}  // namespace karvelon::sevenplus
