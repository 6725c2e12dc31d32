// Names that come from the sender (header and long-name line) are made safe
// before anything is written under them: the result is one plain name in the
// current directory.
#pragma once

#include <string>
#include <string_view>

namespace karvelon::sevenplus {

// Drops any directory part (after '/' or '\'), replaces control bytes (C1
// controls too, lone or in UTF-8) and the wildcards '*' and '?' by '_', and
// removes leading '.', '-' and blanks. Empty when nothing usable is left.
std::string sanitise_file_name(std::string_view name);

// The name the decoded file gets: the long name when there is one and it is
// usable, else the header's 8.3 name in lower case, else a fixed name.
std::string output_file_name(std::string_view long_name, std::string_view short_name);

}  // namespace karvelon::sevenplus
