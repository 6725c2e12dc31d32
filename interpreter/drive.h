#pragma once

#include <optional>
#include <string_view>

#include "interpreter/session.h"

namespace karvelon::interpreter {

// A command that is a drive letter and ":" alone: C is the one drive, whose
// root is the file system's root, so "C:" changes nothing; any other letter
// is refused. Nullopt for any other command.
std::optional<int> change_drive(Session& session, std::string_view command);

// Whether the internal command takes file names and one of its words names
// a drive other than C ("dir D:", "copy A:\X.TXT"), which it then reports.
bool refuse_other_drive(Session& session, std::string_view command_name, std::string_view tail);

}  // namespace karvelon::interpreter
