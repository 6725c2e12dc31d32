// A yes/no question put to the operator at the terminal itself, not through
// standard input, which may be a pipe or a file.
#pragma once

#include <string_view>

namespace karvelon::common {

enum class Answer { yes, no, no_terminal };

// Yes is an answer that begins with "j" or "J".
Answer ask_at_terminal(std::string_view question);

}  // namespace karvelon::common
