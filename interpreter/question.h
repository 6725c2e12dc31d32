#pragma once

#include <optional>
#include <string_view>

#include "interpreter/session.h"

namespace karvelon::interpreter {

// Asks the operator at the terminal, through the session's output, as
// common::ask_line does: the first letter typed, in upper case, or '\0'
// for an empty answer; nullopt when standard input is no terminal, or at its
// end, so that the caller does the safe thing without asking.
std::optional<char> ask(Session& session, std::string_view question);

}  // namespace karvelon::interpreter
