/*
 * Handles logical directory paths as text and finds the one to start from. Only the working
 * directory lookups ask the system; the rest neither touch the disk nor resolve links. Paths are
 * checked and normalised first, since the later steps split at each "/" and trust that no
 * component is empty.
 */
#include "dosname/logical_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace karvelon::dosname {

bool is_logical_path(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(i, end - i);
        // Only a whole component counts, so "/A/..B" passes; the empty components of "//A/" pass
        // too.
        if (component == "." || component == "..") return false;
        i = end + 1;
    }
    return true;
}

std::string normalise(std::string_view path) {
    std::string clean;
    for (char c : path) {
        if (c == '/' && !clean.empty() && clean.back() == '/') continue;
        clean.push_back(c);
    }
    // The size check keeps "/" itself.
    if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean.empty() ? "/" : clean;
}

std::string parent_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string child_of(std::string_view path, std::string_view name) {
    std::string child(path);
    if (child.empty() || child.back() != '/') child.push_back('/');
    child.append(name);
    return child;
}

bool is_direct_child(std::string_view parent, std::string_view child) {
    if (!is_logical_path(parent) || !is_logical_path(child)) return false;
    std::string prefix = normalise(parent);
    // The closing slash keeps "/AB" from passing as a child of "/A"; the root already ends in one.
    if (!prefix.ends_with('/')) prefix += '/';
    const std::string inner = normalise(child);
    if (!inner.starts_with(prefix) || inner.size() == prefix.size()) return false;
    return inner.find('/', prefix.size()) == std::string::npos;
}

std::vector<std::string> components_by_name(std::string_view base, const DosPath& dos) {
    std::vector<std::string> components;
    if (!dos.absolute) {
        // Starts at 1 to skip the leading "/"; an empty base adds nothing.
        for (std::size_t i = 1; i < base.size();) {
            std::size_t end = base.find('/', i);
            if (end == std::string_view::npos) end = base.size();
            components.emplace_back(base.substr(i, end - i));
            i = end + 1;
        }
    }
    for (std::string_view component : dos.components) {
        if (component == ".") continue;
        if (component == "..") {
            // ".." at the root stays there. From "/A/LINK", "..\B" drops LINK and gives A, B.
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.emplace_back(component);
    }
    return components;
}

std::string physical_directory() {
    std::string directory(4096, '\0');
    // ERANGE means the buffer is too small, so it doubles until the path fits; other errors give
    // up.
    while (::getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE) return {};
        directory.resize(directory.size() * 2);
    }
    directory.resize(directory.find('\0'));
    return directory;
}

std::string starting_directory(const char* pwd) {
    struct stat named {};
    struct stat here {};
    // PWD is only text and may be stale, so device and inode must both match those of ".".
    if (pwd != nullptr && is_logical_path(pwd) && ::stat(pwd, &named) == 0 &&
        ::stat(".", &here) == 0 && named.st_dev == here.st_dev && named.st_ino == here.st_ino) {
        return normalise(pwd);
    }
    return physical_directory();
}

}  // namespace karvelon::dosname
