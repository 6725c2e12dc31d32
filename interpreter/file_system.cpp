#include "interpreter/file_system.h"

#include "interpreter/dos_name.h"
#include "interpreter/logical_path.h"
#include "interpreter/text.h"
#include "interpreter/wildcard.h"
#include "os/directory_stream.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace karvelon::interpreter {

namespace {

// stat, or lstat for a link that leads nowhere, so that it is still listed.
int status_of(const std::string& path, struct stat& info) {
    if (::stat(path.c_str(), &info) == 0) return 0;
    if (::lstat(path.c_str(), &info) == 0) return 0;
    return errno;
}

bool is_dot_or_dot_dot(std::string_view name) {
    return name == "." || name == "..";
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
    std::vector<std::string> names;
    if (int failed = read_names(directory.empty() ? "." : directory, names)) {
        error = failed;
        return {};
    }
    if (auto picked = pick_entry(name, names)) return join_path(directory, *picked);
    return {};
}

}  // namespace

std::string current_directory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::string starting_directory() {
    const char* pwd = std::getenv("PWD");
    struct stat named {};
    struct stat here {};
    if (pwd != nullptr && is_clean_absolute(pwd) && ::stat(pwd, &named) == 0 &&
        ::stat(".", &here) == 0 && named.st_dev == here.st_dev && named.st_ino == here.st_ino) {
        return normalise(pwd);
    }
    return current_directory();
}

std::string join_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

int read_names(const std::string& directory, std::vector<std::string>& names) {
    os::DirectoryStream dir(::opendir(directory.c_str()));
    if (!dir) return errno;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_dot_or_dot_dot(entry->d_name)) names.emplace_back(entry->d_name);
        errno = 0;
    }
    return errno;
}

namespace {

// A typed path with ".." in it, taken by name from the logical current
// directory, as cd takes it: "LINK\..\B" is B beside LINK, wherever LINK
// leads, so that md, copy and cd of one name all mean the same directory.
std::vector<std::string> by_name(const DosPath& dos) {
    std::vector<std::string> components;
    if (!dos.absolute) {
        const std::string base = starting_directory();
        for (std::size_t i = 1; i < base.size();) {
            std::size_t end = base.find('/', i);
            if (end == std::string::npos) end = base.size();
            components.emplace_back(base.substr(i, end - i));
            i = end + 1;
        }
    }
    for (std::string_view component : dos.components) {
        if (component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.emplace_back(component);
    }
    return components;
}

}  // namespace

Located locate(std::string_view typed) {
    DosPath dos = split_dos_path(typed);
    Located located;
    located.path = dos.absolute ? "/" : "";
    std::vector<std::string> components(dos.components.begin(), dos.components.end());
    if (std::find(components.begin(), components.end(), "..") != components.end()) {
        components = by_name(dos);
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

Located DirectoryIndex::locate(std::string_view name) {
    Located located;
    located.path = join_path(directory_, name);
    if (::lstat(located.path.c_str(), &located.info) == 0) {
        located.exists = status_of(located.path, located.info) == 0;
        return located;
    }
    if (errno != ENOENT) {
        located.error = errno;
        return located;
    }
    if (!read_) {
        read_ = true;
        std::vector<std::string> names;
        error_ = read_names(directory_, names);
        for (std::string& entry : names) {
            auto [at, added] = folded_.try_emplace(to_upper(entry), entry);
            if (!added && entry < at->second) at->second = std::move(entry);
        }
    }
    if (error_ != 0) {
        located.error = error_;
        return located;
    }
    auto found = folded_.find(to_upper(name));
    if (found == folded_.end()) return located;
    located.path = join_path(directory_, found->second);
    located.exists = status_of(located.path, located.info) == 0;
    return located;
}

Expansion expand(std::string_view typed) {
    Expansion expansion;
    std::string_view prefix = typed_directory_prefix(typed);
    expansion.pattern = std::string(typed.substr(prefix.size()));
    if (!has_wildcards(expansion.pattern)) {
        Located located = locate(typed);
        expansion.error = located.error;
        std::size_t slash = located.path.rfind('/');
        expansion.directory = slash == std::string::npos ? "." : located.path.substr(0, slash + 1);
        if (located.exists) {
            std::string name =
                slash == std::string::npos ? located.path : located.path.substr(slash + 1);
            expansion.matches.push_back({located.path, std::string(prefix) + name, located.info});
        }
        return expansion;
    }
    std::string directory = ".";
    if (!prefix.empty()) {
        Located located = locate(prefix);
        if (located.error != 0 || !located.exists) {
            expansion.error = located.error != 0 ? located.error : ENOENT;
            return expansion;
        }
        directory = located.path;
    }
    expansion.directory = directory;
    std::vector<std::string> names;
    if ((expansion.error = read_names(directory, names)) != 0) return expansion;
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return listing_order(a, b); });
    for (const std::string& name : names) {
        if (!wildcard_match(expansion.pattern, name)) continue;
        Match match{
            join_path(directory == "." ? "" : directory, name), std::string(prefix) + name, {}};
        if (status_of(match.path, match.info) == 0) expansion.matches.push_back(std::move(match));
    }
    return expansion;
}

}  // namespace karvelon::interpreter
