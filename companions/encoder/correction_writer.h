// The correction file that answers an error report: each line asked for, as
// it stood in its part, so that the receiver's decoder can fill it in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "companions/encoder/footer_time.h"
#include "sevenplus/error_report.h"

namespace karvelon::sevenplus {

enum class CorrectionRefusal {
    none,
    other_file,  // the report names another 8.3 name
    other_size,  // the original has another size than the report says
    bad_split,   // the report's lines per part cannot belong to a set of this file
    no_lines,    // the report asks for no line that the file has
};

struct CorrectionMade {
    CorrectionRefusal problem = CorrectionRefusal::none;
    std::string file_name;  // base.cor, in lower case
    std::string text;
    unsigned lines = 0;    // lines written
    unsigned unknown = 0;  // lines asked for that no part of the set holds
};

// original is the sender's copy of the file, file_name its own name and
// dos_time its modification time.
CorrectionMade make_correction(const ErrorReport& report, std::string_view original,
                               std::string_view file_name, std::uint32_t dos_time, TimeForm form,
                               std::string_view line_end = "\n");

}  // namespace karvelon::sevenplus
