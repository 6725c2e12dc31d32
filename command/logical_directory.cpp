/*
 * Checks and tidies directory paths as text alone, so links stay as named. The file system is
 * asked only for the starting directory: PWD must pass the text check and lead to the current
 * directory, otherwise getcwd gives the path.
 */
#include "command/logical_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace karvelon::command {

bool is_logical_path(std::string_view path) {
    if (!path.starts_with('/')) return false;
    std::size_t start = 0;
    // With start equal to the size the last component is empty, as in "/a/", and passes; "/a/.."
    // is refused, "/a/..b" is not.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string without_extra_slashes(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    for (const char c : path) {
        if (c == '/' && result.ends_with('/')) continue;
        result += c;
    }
    // The size check keeps the root's only slash.
    if (result.size() > 1 && result.ends_with('/')) result.pop_back();
    return result;
}

bool is_direct_child(std::string_view parent, std::string_view child) {
    if (!is_logical_path(parent) || !is_logical_path(child)) return false;
    std::string prefix = without_extra_slashes(parent);
    // The closing slash keeps "/ab" from passing as a child of "/a".
    if (!prefix.ends_with('/')) prefix += '/';
    const std::string inner = without_extra_slashes(child);
    if (!inner.starts_with(prefix) || inner.size() == prefix.size()) return false;
    return inner.find('/', prefix.size()) == std::string::npos;
}

namespace {
std::string physical_directory() {
    std::string directory(4096, '\0');
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        // ERANGE means the buffer was too small, so it is doubled; any other error gives an empty
        // string.
        if (errno != ERANGE) return {};
        directory.resize(directory.size() * 2);
    }
    directory.resize(directory.find('\0'));
    return directory;
}
}  // namespace

std::string starting_directory(const std::vector<std::string>& environment) {
    constexpr std::string_view kName = "PWD=";
    for (const std::string& entry : environment) {
        if (!entry.starts_with(kName)) continue;
        const std::string path = entry.substr(kName.size());
        struct stat named {};
        // Equal device and inode numbers prove that both paths reach the same directory, even
        // through links.
        struct stat here {};
        if (is_logical_path(path) && ::stat(path.c_str(), &named) == 0 && ::stat(".", &here) == 0 &&
            named.st_dev == here.st_dev && named.st_ino == here.st_ino) {
            return without_extra_slashes(path);
        }
        // Only the first PWD entry is considered.
        break;
    }
    return physical_directory();
}

}  // namespace karvelon::command
