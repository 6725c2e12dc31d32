// The 8.3 name a set carries in its header, made from the file's own name:
// "KarvelonTestFile-With.Long_MixedCase.Name.txt" becomes "KARVELON.TXT".
#pragma once

#include <string>
#include <string_view>

namespace karvelon::sevenplus {

// The name split at its last '.', each piece with the bytes old systems
// cannot take in a name made '_', cut to 8 and 3, joined in upper case. A
// name without a base (".profile") gets "_" as its base, so that the part
// files are not hidden.
std::string short_name_of(std::string_view file_name);

// The 8.3 name's base in lower case: what the part files are named after.
std::string part_base_of(std::string_view short_name);

}  // namespace karvelon::sevenplus
