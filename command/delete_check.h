#pragma once

#include <string>
#include <string_view>

namespace karvelon::command {

// Whether every file that the del command `line` would remove from the
// directory `here` has a byte-identical file of the same name in `copies`,
// a directory other than `here`: the name rules are the interpreter's own
// (dosname/), so the names judged are the names it removes. False, so that
// the delete is left out, also when something cannot be judged: a switch, a
// path in a name, a file that cannot be read. A delete that removes nothing
// loses nothing and passes.
bool removes_only_copies(std::string_view line, const std::string& here, const std::string& copies);

}  // namespace karvelon::command
