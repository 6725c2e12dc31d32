/*
 * Self::current records where the running companion lives, and find_program uses that to pass over
 * it while walking PATH in order. Files are compared by identity rather than by path text, so
 * links and differently spelled directories still match.
 */
#include "companions/unpackers/program_search.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "os/search_path.h"

namespace karvelon::unpackers {

namespace fs = std::filesystem;

namespace {

// With an error code, equivalent yields false for a path that does not exist, so stale PATH
// entries simply never match.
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
        // When started through a link, /proc/self/exe gives the target's directory and argv[0] the
        // link's, so both are kept.
        self.directories.push_back(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    }
    return self;
}

std::optional<std::string> find_program(std::string_view name, std::string_view path_list,
                                        const Self& self, bool same_name) {
    const std::vector<std::string> entries = os::split_search_path(path_list);
    std::size_t first = 0;
    if (same_name) {
        // No break, because the last match counts: with PATH /a:/b:/c and own directories /a and
        // /b, first becomes 2 and only /c is searched.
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
