#pragma once

#include <string_view>

namespace karvelon::dosname {

bool has_wildcards(std::string_view pattern);

// DOS matching, without regard to case. A pattern with a "." matches the
// name's base and extension (split at the last ".") separately, so "*.*"
// matches every name and "*." a name without extension; a pattern without
// one matches the whole name. "*" matches any run of characters within its
// part, "?" one character, or none at the end of a part. A name that begins
// with "." is hidden, as DOS hides its hidden files: no pattern with a
// wildcard matches it, only its own name does.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Whether the pattern matches every name that is not hidden ("*", "*.*",
// "?*.*"...), whatever is in the directory.
bool matches_every_name(std::string_view pattern);

}  // namespace karvelon::dosname
