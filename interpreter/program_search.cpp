#include "interpreter/program_search.h"

#include "interpreter/dos_name.h"
#include "interpreter/file_system.h"
#include "interpreter/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace karvelon::interpreter {

namespace {

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The best-fitting executable entry of a directory for the typed name.
std::optional<std::string> best_in(const std::string& directory, std::string_view typed) {
    std::vector<std::string> names;
    if (read_names(directory.empty() ? "." : directory, names) != 0) return std::nullopt;
    std::optional<std::string> best;
    int best_rank = 0;
    for (const std::string& name : names) {
        int rank = program_rank(typed, name);
        if (rank == 0 || (best_rank != 0 && rank >= best_rank)) continue;
        std::string path = join_path(directory.empty() ? "." : directory, name);
        if (!is_executable_file(path)) continue;
        best = std::move(path);
        best_rank = rank;
    }
    return best;
}

}  // namespace

std::optional<std::string> find_program(std::string_view typed) {
    if (typed.find('/') != std::string_view::npos) {
        std::string path(typed);
        if (is_executable_file(path)) return path;
        return std::nullopt;
    }
    std::size_t separator = typed.rfind('\\');
    if (separator != std::string_view::npos) {
        Located directory = locate(typed.substr(0, separator + 1));
        if (directory.error != 0 || !directory.exists) return std::nullopt;
        return best_in(directory.path, typed.substr(separator + 1));
    }
    if (auto here = best_in("", typed)) return here;
    const char* path_variable = std::getenv("PATH");
    std::string_view search = path_variable != nullptr ? path_variable : "";
    std::string lower = to_lower(typed);
    while (true) {
        std::size_t colon = search.find(':');
        std::string_view directory = search.substr(0, colon);
        if (directory.empty()) directory = ".";
        for (std::string_view name : {typed, std::string_view(lower)}) {
            std::string candidate = join_path(directory, name);
            if (is_executable_file(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        search.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace karvelon::interpreter
