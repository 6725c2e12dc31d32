// Which file a DOS unpacker would open for the name the operator typed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::unpackers {

// The archive for `name`: the name as typed, then the name with each of
// `extensions` (".ZIP", ...). Each candidate is tried in its exact case first,
// then in any case, because received archives come as DATA.ZIP as often as
// data.zip. Only regular files (or links to them) count. A directory part of
// the name is kept as typed; only the last component is matched. The result
// is the name to hand to the real program.
std::optional<std::string> find_archive(std::string_view name,
                                        std::span<const std::string_view> extensions);

// "DATA.ZIP" or "DATA.LZH of DATA.LHA": the names that were looked for
// besides the name itself, for the message when none is there.
std::string describe_extensions(std::string_view name,
                                std::span<const std::string_view> extensions);

// find_archive for a companion that cannot go on without the archive: when
// there is none, `program` says what it looked for and ends with
// kArchiveNotFound.
std::string find_archive_or_fail(std::string_view program, std::string_view name,
                                 std::span<const std::string_view> extensions);

// A name with spaces typed without quotes ("pkunzip Mijn Bestand.zip", as
// the menu hands it on) arrives as several words. When the words from
// `first` on, joined by single spaces, name an archive, they become that one
// word; else they stay as they are (an archive and the members to take).
void join_spaced_name(std::vector<std::string>& words, std::size_t first,
                      std::span<const std::string_view> extensions);

}  // namespace karvelon::unpackers
