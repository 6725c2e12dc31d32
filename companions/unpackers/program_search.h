// Finding the real unpacker along PATH without ever finding a companion again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::unpackers {

// The companion that is searching: its own file, and the directories it may
// have been found in (that of its file and that of argv[0]).
struct Self {
    std::filesystem::path file;
    std::vector<std::filesystem::path> directories;

    static Self current(const char* argv0);
};

// The first executable file `name` along `path_list` that is not `self`.
// With `same_name` (arj looking for arj) the search begins after the last
// PATH entry that is one of self's directories: each companion that hands on
// to another copy of itself thus moves strictly further along PATH, so even
// copies of the companions in several PATH entries end at the real program.
std::optional<std::string> find_program(std::string_view name, std::string_view path_list,
                                        const Self& self, bool same_name);

}  // namespace karvelon::unpackers
