// A question answered on standard input in the terminal's own line mode, as
// the interpreter asks before it replaces or deletes: the interpreter and the
// unpackers put the same question the same way.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace karvelon::common {

// Shows the question through `show` (which writes it out at once) and reads
// one line of answer from standard input, leaving the terminal's modes as
// they are (nothing is changed, so nothing needs restoring when a signal
// ends us). The first letter typed, in upper case, or '\0' for an empty
// answer; nullopt when standard input is no terminal, or at its end, so that
// the caller does the safe thing without asking.
std::optional<char> ask_line(std::string_view question,
                             const std::function<void(std::string_view)>& show);

}  // namespace karvelon::common
