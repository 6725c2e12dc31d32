// dir [map of patroon] [/w] [/p]
//
// Lists a directory, or the entries that a pattern matches: with /w the
// names in five columns, directories in brackets; else one line each with
// date, time and size. Then the count of files and bytes and the bytes free.
// /p is accepted; the terminal's own scrolling takes its place.

#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/listing_format.h"
#include "interpreter/messages.h"
#include "interpreter/safe_name.h"
#include "interpreter/text.h"
#include "interpreter/wildcard.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace karvelon::interpreter {

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The current directory goes by the name the operator used to get there.
std::string absolute_path(const Session& session, const std::string& directory) {
    if (directory == "." || directory == "./") return session.directory();
    std::unique_ptr<char, FreeDeleter> real(::realpath(directory.c_str(), nullptr));
    return real ? std::string(real.get()) : directory;
}

ListedEntry listed(std::string_view name, const struct stat& info) {
    ListedEntry entry;
    entry.name = safe_name(name);
    entry.is_directory = S_ISDIR(info.st_mode);
    entry.size = entry.is_directory ? 0 : static_cast<std::uint64_t>(info.st_size);
    ::localtime_r(&info.st_mtime, &entry.modified);
    return entry;
}

// Whole directory: its own "." and ".." first, as DOS shows them outside the
// root; names that Linux hides stay hidden.
int read_whole(const std::string& directory, bool root, std::vector<ListedEntry>& entries) {
    std::vector<std::string> names;
    if (int error = read_names(directory, names)) return error;
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return listing_order(a, b); });
    if (!root) names.insert(names.begin(), {".", ".."});
    for (std::string& name : names) {
        if (name[0] == '.' && name != "." && name != "..") continue;
        struct stat info {};
        std::string path = join_path(directory, name);
        if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) continue;
        entries.push_back(listed(std::move(name), info));
    }
    return 0;
}

}  // namespace

int builtin_dir(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    if (!accept_switches(session, arguments, "WP")) return 1;
    if (arguments.words.size() > 1) {
        session.report(messages::kTooManyParameters, arguments.words[1]);
        return 1;
    }
    bool wide = std::find(arguments.switches.begin(), arguments.switches.end(), "W") !=
                arguments.switches.end();
    std::string typed = arguments.words.empty() ? "" : arguments.words[0];

    std::vector<ListedEntry> entries;
    std::string directory;
    int error = 0;
    bool pattern = false;
    // A pattern is not looked up as a name: that would read the directory twice.
    Located whole;
    if (!has_wildcards(typed)) whole = locate(typed);
    if (whole.exists && S_ISDIR(whole.info.st_mode)) {
        directory = absolute_path(session, whole.path);
        error = read_whole(whole.path, directory == "/", entries);
    } else {
        pattern = true;
        Expansion expansion = expand(typed);
        directory = absolute_path(session, expansion.directory);
        error = expansion.error;
        for (Match& match : expansion.matches) {
            std::string name = match.path.substr(match.path.rfind('/') + 1);
            entries.push_back(listed(std::move(name), match.info));
        }
    }
    if (error != 0 && error != ENOENT) {
        session.faults().note(error, Access::read);
        session.report(messages::error_message(error), typed);
        return 1;
    }
    session.output().write(format_header(safe_name(directory)));
    if (pattern && entries.empty()) {
        session.report(messages::kFileNotFound, {});
        return 1;
    }
    session.output().write(wide ? format_wide(entries) : format_long(entries));
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    for (const ListedEntry& entry : entries) {
        if (entry.is_directory) continue;
        ++files;
        bytes += entry.size;
    }
    struct statvfs volume {};
    std::uint64_t bytes_free = 0;
    if (::statvfs(directory.c_str(), &volume) == 0) {
        bytes_free = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    }
    session.output().write(format_summary(files, bytes, bytes_free));
    return 0;
}

}  // namespace karvelon::interpreter
