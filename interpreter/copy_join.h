#pragma once

#include <span>
#include <string>

#include "interpreter/redirection.h"
#include "interpreter/session.h"

namespace karvelon::interpreter {

// "copy a+b+c doel": the files of each source (a name or a pattern) one
// after another into one target, or into the first source when none is
// named. The joined content is made whole in an unnamed file beside the
// target and then takes its place in one step, so that the first source can
// be the target without losing what it held. An existing target that is not
// the first source is replaced only after a yes (or with replace_all); a
// read-only one never. Every copy is binary. Returns the status.
int copy_joined(Session& session, std::span<const std::string> sources, std::string target,
                bool& replace_all);

// "copy bron con": each file's bytes to the terminal; to NUL they go
// nowhere; PRN and AUX are refused, there being no such device here.
int copy_to_device(Session& session, const std::string& source, Device device,
                   std::string_view typed_device);

}  // namespace karvelon::interpreter
