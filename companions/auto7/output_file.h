// Puts the decoded file in the current directory under its final name, whole
// or not at all, and never over an existing file without the operator's yes.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/terminal_question.h"
#include "sevenplus/dos_time.h"

namespace karvelon::auto7 {

struct PlaceResult {
    enum class Kind { written, no_terminal, declined, failed } kind = Kind::written;
    int error = 0;  // errno for failed
};

// ask is called only when name exists already.
PlaceResult place_output(const std::string& name, std::string_view bytes,
                         std::optional<std::time_t> when,
                         const std::function<common::Answer()>& ask);

// A footer's time, which is the sender's local time, as a point in time here.
std::optional<std::time_t> local_time_of(const sevenplus::DosTime& time);

}  // namespace karvelon::auto7
