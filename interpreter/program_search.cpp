#include "interpreter/program_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dosname/dos_name.h"
#include "dosname/letter_case.h"
#include "interpreter/file_system.h"
#include "os/search_path.h"

namespace karvelon::interpreter {

namespace {

constexpr int kAnyCaseRank = 2;

// The directories of PATH in order; an empty entry is the current directory.
// A directory met before under another name (/bin, a link to /usr/bin) is
// left out: it holds nothing new, and each directory is read in full.
std::vector<std::string> path_directories() {
    const char* path_variable = std::getenv("PATH");
    std::vector<std::string> directories;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (std::string& name : os::split_search_path(path_variable != nullptr ? path_variable : "")) {
        struct stat info {};
        if (::stat(name.c_str(), &info) != 0) {
            directories.push_back(std::move(name));
        } else if (std::ranges::find(seen, std::pair{info.st_dev, info.st_ino}) == seen.end()) {
            seen.emplace_back(info.st_dev, info.st_ino);
            directories.push_back(std::move(name));
        }
    }
    return directories;
}

// The best-fitting program of a directory for the typed name: lowest rank
// first, and among equal ranks the first name in byte order, so that the
// choice does not depend on the directory's order. With linux_only, only a
// Linux program of the name itself (in any case) counts.
std::optional<ProgramFile> best_in(const std::string& directory, std::string_view typed,
                                   bool linux_only) {
    const std::string where = directory.empty() ? "." : directory;
    const auto fits = [&](const ProgramFile& file) {
        return file.kind != ProgramKind::none &&
               (!linux_only || file.kind == ProgramKind::linux_program);
    };
    // The name exactly as typed is the best fit there can be: when it is
    // there, the directory (/usr/bin, a thousand names) need not be read.
    if (ProgramFile exact = inspect_program_file(join_path(where, typed), typed); fits(exact)) {
        return exact;
    }
    std::vector<std::string> names;
    // A directory that may be searched but not listed still has the name
    // as typed and in lower case.
    if (read_names(where, names) != 0) names = {std::string(typed), dosname::to_lower(typed)};
    std::vector<std::pair<int, std::string>> ranked;
    for (std::string& name : names) {
        int rank = dosname::program_rank(typed, name);
        if (rank == 0 || (linux_only && rank > kAnyCaseRank)) continue;
        ranked.emplace_back(rank, std::move(name));
    }
    std::ranges::sort(ranked);
    for (const auto& [rank, name] : ranked) {
        ProgramFile file = inspect_program_file(join_path(where, name), name);
        if (fits(file)) return file;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProgramFile> find_program(std::string_view typed) {
    if (typed.find('/') != std::string_view::npos) {
        std::string path(typed);
        std::string_view name = typed.substr(typed.rfind('/') + 1);
        ProgramFile file = inspect_program_file(path, name);
        if (file.kind == ProgramKind::none) return std::nullopt;
        return file;
    }
    std::size_t separator = typed.rfind('\\');
    if (separator != std::string_view::npos) {
        Located directory = locate(typed.substr(0, separator + 1));
        if (directory.error != 0 || !directory.exists) return std::nullopt;
        return best_in(directory.path, typed.substr(separator + 1), false);
    }
    std::optional<ProgramFile> dos_program;
    std::vector<std::string> directories = path_directories();
    directories.insert(directories.begin(), std::string());
    for (const std::string& directory : directories) {
        std::optional<ProgramFile> found = best_in(directory, typed, dos_program.has_value());
        if (!found) continue;
        if (dos_program || !found->dos_without_archive()) return found;
        dos_program = std::move(found);
    }
    return dos_program;
}

std::optional<std::string> find_path_program(std::string_view name) {
    for (const std::string& directory : path_directories()) {
        std::string candidate = join_path(directory, name);
        if (inspect_program_file(candidate, name).kind == ProgramKind::linux_program) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace karvelon::interpreter
