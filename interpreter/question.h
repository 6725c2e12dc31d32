#pragma once

#include "interpreter/session.h"

#include <optional>
#include <string_view>

namespace karvelon::interpreter {

// Asks the operator at the terminal: shows the question and reads one line
// of answer from standard input, leaving the terminal's modes as they are
// (nothing is changed, so nothing needs restoring when a signal ends us).
// The first letter typed, in upper case, or '\0' for an empty answer;
// nullopt when standard input is no terminal, or at its end, so that the
// caller does the safe thing without asking.
std::optional<char> ask(Session& session, std::string_view question);

}  // namespace karvelon::interpreter
