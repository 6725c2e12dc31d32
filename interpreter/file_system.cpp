#include "interpreter/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "dosname/dos_name.h"
#include "dosname/logical_path.h"
#include "dosname/wildcard.h"
#include "os/directory_stream.h"

namespace karvelon::interpreter {

using dosname::is_dot_or_dot_dot;
using dosname::status_of;

std::string current_directory() {
    std::string directory = dosname::physical_directory();
    return directory.empty() ? "." : directory;
}

std::string starting_directory() {
    std::string directory = dosname::starting_directory(std::getenv("PWD"));
    return directory.empty() ? "." : directory;
}

// Appends to names and returns 0 or an errno value; names read before a failure stay in the list.
int read_names(const std::string& directory, std::vector<std::string>& names) {
    os::DirectoryStream dir(::opendir(directory.c_str()));
    if (!dir) return errno;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!is_dot_or_dot_dot(entry->d_name)) names.emplace_back(entry->d_name);
        // Cleared again because the loop body may have changed errno, which would look like a
        // failed reading at the end.
        errno = 0;
    }
    return errno;
}

int read_names(const std::string& directory, NameList& names, std::string_view pattern) {
    os::DirectoryStream dir(::opendir(directory.c_str()));
    if (!dir) return errno;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (!is_dot_or_dot_dot(name) &&
            (pattern.empty() || dosname::wildcard_match(pattern, name))) {
            names.add(name, entry->d_type);
        }
        errno = 0;
    }
    return errno;
}

// The shortcuts set only st_mode, so the caller has to clear info first. A false result means that
// the entry could not be looked at, for instance because it has been removed since.
bool entry_status(const std::string& path, unsigned char type, Detail detail, struct stat& info) {
    // A directory's note of the kind is of the entry itself, so for these two
    // kinds it is what stat would say; links and unknown kinds are looked at.
    if (type == DT_DIR && detail != Detail::status) {
        info.st_mode = S_IFDIR;
        return true;
    }
    if (type == DT_REG && detail == Detail::type) {
        info.st_mode = S_IFREG;
        return true;
    }
    return status_of(path, info) == 0;
}

Located locate(std::string_view typed) {
    return dosname::locate(typed, [] { return starting_directory(); });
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
    // The directory is read at the first name not found exactly, and only once: a failure is kept
    // as well and given for each later miss.
    if (!read_) {
        read_ = true;
        error_ = read_names(directory_, names_);
        names_.sort();
    }
    if (error_ != 0) {
        located.error = error_;
        return located;
    }
    std::optional<std::string_view> found = names_.find_ignoring_case(name);
    if (!found) return located;
    located.path = join_path(directory_, *found);
    located.exists = status_of(located.path, located.info) == 0;
    return located;
}

Expansion expand_name(std::string_view typed, const Located& located) {
    Expansion expansion;
    std::string_view prefix = dosname::typed_directory_prefix(typed);
    expansion.pattern = std::string(typed.substr(prefix.size()));
    expansion.prefix_ = std::string(prefix);
    expansion.error = located.error;
    std::size_t slash = located.path.rfind('/');
    expansion.directory = slash == std::string::npos ? "." : located.path.substr(0, slash + 1);
    if (located.exists) {
        std::string name =
            slash == std::string::npos ? located.path : located.path.substr(slash + 1);
        expansion.named_ = Match{located.path, std::string(prefix) + name, located.info};
    }
    return expansion;
}

Expansion expand(std::string_view typed) {
    std::string_view prefix = dosname::typed_directory_prefix(typed);
    if (!dosname::has_wildcards(typed.substr(prefix.size())))
        return expand_name(typed, locate(typed));
    Expansion expansion;
    expansion.pattern = std::string(typed.substr(prefix.size()));
    expansion.prefix_ = std::string(prefix);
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
    expansion.base_ = directory == "." ? "" : directory;
    if ((expansion.error = read_names(directory, expansion.names_, expansion.pattern)) != 0) {
        return expansion;
    }
    expansion.names_.sort();
    return expansion;
}

void Expansion::for_each(Detail detail, const std::function<bool(Match&)>& visit) const {
    // locate has already filled in the whole status, so detail does not matter here. The visitor
    // gets a copy and cannot change the expansion.
    if (named_) {
        Match match = *named_;
        visit(match);
        return;
    }
    // One Match is reused for all entries, so a visitor must copy what it wants to keep.
    Match match;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        NameList::Entry entry = names_[i];
        match.path = join_path(base_, entry.name);
        match.shown = prefix_;
        match.shown.append(entry.name);
        match.info = {};
        // An entry whose status cannot be had is passed over without an error; the visitor ends
        // the loop by returning false.
        if (!entry_status(match.path, entry.type, detail, match.info)) continue;
        if (!visit(match)) return;
    }
}

}  // namespace karvelon::interpreter
