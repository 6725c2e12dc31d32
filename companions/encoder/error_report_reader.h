// Reads the error report a receiver sends back: which lines of which parts
// it lacks. The report comes through mail, so anything may stand around it,
// and its own CRC says whether it arrived whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/error_report.h"

namespace karvelon::sevenplus {

enum class ReportProblem { none, no_start, bad_form, bad_crc };

struct ReportRead {
    ReportProblem problem = ReportProblem::none;
    ErrorReport report;  // missing lines sorted by part and line, each once
};

ReportRead read_error_report(std::string_view bytes);

}  // namespace karvelon::sevenplus
