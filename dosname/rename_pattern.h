#pragma once

#include <string>
#include <string_view>

namespace karvelon::dosname {

// The new name that "ren" gives a name by a target pattern, as DOS does:
// the name's base and extension (split at its last ".") each take the
// pattern's part for them, where "?" keeps the name's character at that
// place, "*" keeps the rest of the name's part, and any other character
// stands for itself. A pattern without "." has no extension part, so
// "ren A.TXT *" gives "A". "ren *.TXT *.BAK" gives "LEES.BAK" for
// "LEES.TXT"; "ren *.TXT ?.*" gives "L.TXT".
std::string rename_by_pattern(std::string_view name, std::string_view pattern);

}  // namespace karvelon::dosname
