#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace karvelon::startup {

inline constexpr std::string_view kVersionRefusal = "Requires DOS #2.XX/3.XX";
inline constexpr std::string_view kMemoryRefusal = "Program too big to fit in memory";
inline constexpr std::size_t kMemoryNeeded = 38000;

// The major number of a kernel release such as "6.1.0-13-amd64".
std::optional<int> major_version(std::string_view release);
// Systems from major version 2 on are accepted; one we cannot read is too.
bool version_accepted(std::string_view release);

// The refusal message for this system, if the start must be refused.
std::optional<std::string_view> refusal();

}  // namespace karvelon::startup
