#pragma once

#include <string>
#include <string_view>

#include "base/runtime_error.h"

namespace karvelon {

inline constexpr std::size_t kMaxTextLength = 32767;

// Joins two text values; past 32767 characters that is run-time error 15.
inline std::string join(std::string_view a, std::string_view b) {
    if (a.size() + b.size() > kMaxTextLength) throw RuntimeError{15};
    std::string result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

template <typename... Rest>
std::string join(std::string_view a, std::string_view b, Rest... rest) {
    return join(join(a, b), rest...);
}

}  // namespace karvelon
