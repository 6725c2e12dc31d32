#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvelon::os {

// A search list such as PATH split at its colons, in order; an empty entry
// (also a leading or trailing colon) is the current directory, ".".
std::vector<std::string> split_search_path(std::string_view path_list);

}  // namespace karvelon::os
