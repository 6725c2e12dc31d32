// The error report that goes back to the sender: which lines of which parts
// to send again. The sender's coder answers it with a correction file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sevenplus/set_decoder.h"

namespace karvelon::sevenplus {

struct ErrorReport {
    std::string short_name;  // the 8.3 name as in the header
    std::string long_name;   // empty when unknown
    unsigned lines_per_part = 0;
    std::uint32_t size = 0;
    std::string timestamp;  // hex as the footer had it
    std::vector<MissingLine> missing;
};

// The whole report, LF line ends.
std::string format_error_report(const ErrorReport& report);

}  // namespace karvelon::sevenplus
