#pragma once

#include <cstddef>
#include <string_view>

namespace karvelon::dosname {

// The length of the valid UTF-8 sequence of two bytes or more that starts at
// byte i of text, or 0: what a name may hold beyond ASCII and still be shown
// as it is.
std::size_t utf8_length(std::string_view text, std::size_t i);

}  // namespace karvelon::dosname
