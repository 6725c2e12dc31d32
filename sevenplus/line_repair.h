// One-character repair: a line whose checks fail is tried with each code
// character put in at one column, either over the character there (69
// characters), into a gap (68: one was lost) or with one character taken out
// (70: one was added). A repair counts when every check of the line holds,
// and only when it is the one such form: two lines that both pass are two
// guesses, and the line is then as lost as one that none repairs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace karvelon::sevenplus {

enum class LineKind { data, control };

// The one repaired form of line that the checks of kind and accept both
// take; nullopt when there is none or more than one. Linear in the line:
// each try costs a few table lookups.
std::optional<std::string> repair_line(
    std::string_view line, LineKind kind,
    const std::function<bool(std::string_view)>& accept = nullptr);

}  // namespace karvelon::sevenplus
