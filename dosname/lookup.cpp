#include "dosname/lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "dosname/dos_name.h"
#include "dosname/letter_case.h"
#include "dosname/logical_path.h"
#include "os/directory_stream.h"

namespace karvelon::dosname {

// stat, or lstat for a link that leads nowhere, so that it is still listed.
int status_of(const std::string& path, struct stat& info) {
    if (::stat(path.c_str(), &info) == 0) return 0;
    if (::lstat(path.c_str(), &info) == 0) return 0;
    return errno;
}

bool is_read_only(const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

bool is_dot_or_dot_dot(std::string_view name) {
    return name == "." || name == "..";
}

namespace {

// Of the names in directory equal to name without regard to case, the one
// pick_entry would pick, read as the directory is read so that nothing is
// held; empty when there is none.
std::string pick_while_reading(const std::string& directory, std::string_view name, int& error) {
    os::DirectoryStream dir(::opendir(directory.c_str()));
    if (!dir) {
        error = errno;
        return {};
    }
    std::string best;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view candidate = entry->d_name;
        if (!is_dot_or_dot_dot(candidate) && equals_ignoring_case(candidate, name) &&
            (best.empty() || candidate < best)) {
            best = candidate;
        }
        errno = 0;
    }
    if (errno != 0) error = errno;
    return best;
}

enum class Tried { found, absent, unsure };

// The case variants of name tried one by one, each a lookup the kernel
// answers from its cache: a directory of ten thousand names need not be
// read to learn that none of them is "7plus.exe" in another case.
Tried try_variants(const std::string& directory, std::string_view name, std::string& found) {
    const std::size_t count = case_variant_count(name);
    for (std::size_t i = 0; i < count; ++i) {
        std::string variant = case_variant(name, i);
        if (variant == name) continue;
        std::string path = join_path(directory, variant);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            found = std::move(path);
            return Tried::found;
        }
        if (errno != ENOENT) return Tried::unsure;
    }
    return Tried::absent;
}

// Finds name in directory, exactly or in another case; empty when absent.
std::string find_in(const std::string& directory, std::string_view name, int& error) {
    std::string exact = join_path(directory, name);
    struct stat info {};
    if (is_dot_or_dot_dot(name) || ::lstat(exact.c_str(), &info) == 0) return exact;
    if (errno != ENOENT) {
        error = errno;
        return {};
    }
    const std::string where = directory.empty() ? "." : directory;
    // A directory that may be searched but not read fails the lookup, as it
    // did when every lookup read the directory.
    struct stat listed {};
    if (::stat(where.c_str(), &listed) == 0 &&
        variants_cost_less(name, static_cast<std::uint64_t>(listed.st_size)) &&
        ::faccessat(AT_FDCWD, where.c_str(), R_OK, AT_EACCESS) == 0) {
        std::string found;
        switch (try_variants(directory, name, found)) {
            case Tried::found:
                return found;
            case Tried::absent:
                return {};
            case Tried::unsure:
                break;
        }
    }
    std::string picked = pick_while_reading(where, name, error);
    if (error != 0 || picked.empty()) return {};
    return join_path(directory, picked);
}

}  // namespace

std::string join_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

Located locate(std::string_view typed, const std::function<std::string()>& logical_here) {
    DosPath dos = split_dos_path(typed);
    Located located;
    located.path = dos.absolute ? "/" : "";
    std::vector<std::string> components(dos.components.begin(), dos.components.end());
    if (std::find(components.begin(), components.end(), "..") != components.end()) {
        // A typed path with ".." in it is taken by name from the logical current
        // directory, as cd takes it, so that md, copy and cd of one name all mean
        // the same directory.
        components = components_by_name(dos.absolute ? "" : logical_here(), dos);
        located.path = "/";
    }
    if (components.empty()) {
        if (located.path.empty()) located.path = ".";
        located.exists = status_of(located.path, located.info) == 0;
        return located;
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::string found = find_in(located.path, components[i], located.error);
        if (located.error != 0) return located;
        bool last = i + 1 == components.size();
        if (found.empty()) {
            if (!last) {
                located.error = ENOENT;
                return located;
            }
            located.path = join_path(located.path, components[i]);
            return located;
        }
        located.path = std::move(found);
    }
    located.exists = status_of(located.path, located.info) == 0;
    return located;
}

Located locate_in(const std::string& directory, std::string_view name) {
    Located located;
    located.path = find_in(directory, name, located.error);
    if (located.error != 0) return located;
    if (located.path.empty()) {
        located.path = join_path(directory, name);
        return located;
    }
    located.exists = status_of(located.path, located.info) == 0;
    return located;
}

}  // namespace karvelon::dosname
