// A failure that the operator can read: the tool clears the screen as soon as
// a command returns, so a companion that fails at a terminal waits for Enter
// before it returns. Success never waits, and nothing waits without a terminal.
#pragma once

#include <string_view>

namespace karvelon::common {

inline constexpr std::string_view kPressEnter = "Druk op Enter om verder te gaan";

// When standard input is a terminal: shows kPressEnter and waits for Enter
// (or the end of input). Otherwise returns at once.
void pause_after_failure();

// Writes message and a line end to standard error, then pause_after_failure().
void report_failure(std::string_view message);

}  // namespace karvelon::common
