// Self-extracting DOS archives made at test time: a DOS program built byte
// by byte with a ZIP (made by Debian's zip, offsets fixed by zip -A), an ARJ
// archive (made by Debian's arj) or a stored LZH archive (built byte by byte;
// Debian ships no LZH maker) behind it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace karvelon::testing_support {

enum class ArchiveFormat { zip, arj, lzh };

// Writes the self-extracting archive `target` holding `members` (name and
// bytes; plain names, no folders), with a DOS part of stub_size bytes (at
// least 64), or none at all (0) for a plain archive.
// Returns an empty string, or what went wrong.
std::string make_self_extracting(ArchiveFormat format,
                                 const std::vector<std::pair<std::string, std::string>>& members,
                                 const std::filesystem::path& target, std::size_t stub_size = 1500);

}  // namespace karvelon::testing_support
