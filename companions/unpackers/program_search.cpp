#include "companions/unpackers/program_search.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace karvelon::unpackers {

namespace fs = std::filesystem;

namespace {

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

bool is_one_of(const fs::path& directory, const std::vector<fs::path>& directories) {
    return std::ranges::any_of(directories,
                               [&](const fs::path& own) { return same_file(directory, own); });
}

bool is_executable_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Self Self::current(const char* argv0) {
    Self self;
    std::error_code error;
    self.file = fs::read_symlink("/proc/self/exe", error);
    if (!self.file.empty()) self.directories.push_back(self.file.parent_path());
    const std::string_view called = argv0 == nullptr ? "" : argv0;
    if (called.find('/') != std::string_view::npos) {
        const fs::path path(called);
        if (self.file.empty()) self.file = path;
        self.directories.push_back(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    }
    return self;
}

std::vector<std::string> split_search_path(std::string_view path_list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = path_list.find(':', start);
        const std::string_view entry = path_list.substr(start, colon - start);
        entries.emplace_back(entry.empty() ? "." : entry);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return entries;
}

std::optional<std::string> find_program(std::string_view name, std::string_view path_list,
                                        const Self& self, bool same_name) {
    const std::vector<std::string> entries = split_search_path(path_list);
    std::size_t first = 0;
    if (same_name) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (is_one_of(entries[i], self.directories)) first = i + 1;
        }
    }
    for (std::size_t i = first; i < entries.size(); ++i) {
        const fs::path candidate = fs::path(entries[i]) / name;
        if (!is_executable_file(candidate)) continue;
        if (!self.file.empty() && same_file(candidate, self.file)) continue;
        return candidate.string();
    }
    return std::nullopt;
}

}  // namespace karvelon::unpackers
