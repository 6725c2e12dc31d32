// How a companion ends when it cannot hand over to the real program; once it
// has, the exit status is the real program's own.
#pragma once

#include <string_view>

namespace karvelon::unpackers {

inline constexpr int kArchiveNotFound = 1;
inline constexpr int kWrongUsage = 2;
inline constexpr int kCannotStart = 126;
inline constexpr int kNotInstalled = 127;

// Writes the message and a line end to standard error, waits for Enter when
// standard input is a terminal, and ends the process.
[[noreturn]] void fail(std::string_view message, int status);

}  // namespace karvelon::unpackers
