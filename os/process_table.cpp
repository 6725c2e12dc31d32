/*
 * Reads the running processes from /proc and works out which of them descend from a given one.
 * read_process_table makes a table of process and parent numbers through fields_from_stat, and
 * descendants searches such a table without touching /proc itself. Processes come and go during
 * the reading, so the table is no exact snapshot, and both functions allow for that.
 */
#include "os/process_table.h"

#include <dirent.h>

#include <array>
#include <charconv>
#include <string>

#include "os/directory_stream.h"
#include "os/small_file.h"

namespace karvelon::os {

std::optional<StatFields> fields_from_stat(std::string_view stat_line) {
    // "PID (NAME) STATE PARENT ...": the name may hold spaces and parentheses,
    // so the last ")" ends it.
    const std::size_t close = stat_line.rfind(')');
    // Makes the three characters after ")" safe to index and the substr below valid; an empty rest
    // then fails in from_chars.
    if (close == std::string_view::npos || close + 4 > stat_line.size()) return std::nullopt;
    if (stat_line[close + 1] != ' ' || stat_line[close + 3] != ' ') return std::nullopt;
    const std::string_view rest = stat_line.substr(close + 4);
    pid_t parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    // "7 (a) b) S 1 7" gives state "S" and parent 1: the number ends at the next blank.
    return StatFields{stat_line[close + 2], parent};
}

std::vector<pid_t> descendants(pid_t root, std::span<const ProcessEntry> table) {
    std::vector<pid_t> found;
    // Breadth first: each round adds the children of the previous round.
    std::vector<pid_t> frontier = {root};
    while (!frontier.empty()) {
        std::vector<pid_t> next;
        for (const ProcessEntry& entry : table) {
            for (const pid_t parent : frontier) {
                // The root is left out even if a loop of parents leads back to it, so it never
                // appears in the result.
                if (entry.parent == parent && entry.pid != root) next.push_back(entry.pid);
            }
        }
        found.insert(found.end(), next.begin(), next.end());
        frontier = std::move(next);
        // Without a loop each entry is found at most once, so more finds than entries prove a
        // repetition. The result may then hold duplicates.
        if (found.size() > table.size()) break;  // a loop in a table read while it changed
    }
    return found;
}

std::vector<ProcessEntry> read_process_table() {
    std::vector<ProcessEntry> table;
    const DirectoryStream proc(opendir("/proc"));
    if (!proc) return table;
    while (const dirent* entry = readdir(proc.get())) {
        const std::string_view name = entry->d_name;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a positive number, which drops entries such as "self".
        if (error != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
        std::array<char, 512> buffer{};
        const std::string path = "/proc/" + std::string(name) + "/stat";
        const std::string_view line = read_small_file(path.c_str(), buffer);
        // A process can end between the listing and this read; one that yields no line is passed
        // over.
        if (line.empty()) continue;
        const auto fields = fields_from_stat(line);
        // A zombie has already ended and only waits to be reaped, so it is not listed.
        if (fields && fields->state != 'Z') table.push_back({pid, fields->parent});
    }
    return table;
}

}  // namespace karvelon::os
