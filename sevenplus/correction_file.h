// The correction file a sender's coder makes from an error report: the lines
// asked for, each a data line as it stood in its part, under " Pnn:" (part)
// and " Lnnn:" (line) marks, closed by " P00:" and a CRC over the whole list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

struct CorrectionLine {
    unsigned part = 0;
    unsigned line = 0;
    std::string code;  // the 69-character data line
};

struct Correction {
    std::string short_name;
    std::uint32_t size = 0;
    unsigned lines_per_part = 0;
    std::string timestamp;
    std::uint32_t dos_time = 0;
    std::vector<CorrectionLine> lines;
};

enum class CorrectionProblem { none, no_start, bad_form, bad_crc };

struct CorrectionRead {
    CorrectionProblem problem = CorrectionProblem::none;
    Correction correction;
};

// Reads a correction file. A code line that fails its own checks is repaired
// when it can be, and the list CRC is taken over the lines as repaired.
CorrectionRead read_correction_file(std::string_view bytes);

}  // namespace karvelon::sevenplus
