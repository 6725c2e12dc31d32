#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace karvelon::os {

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
};

struct StatFields {
    char state;
    pid_t parent;
};
// The state and the parent's pid from the text of /proc/PID/stat; empty when
// they cannot be read.
std::optional<StatFields> fields_from_stat(std::string_view stat_line);

// Every process that descends from `root` in `table`, parents before their children.
std::vector<pid_t> descendants(pid_t root, std::span<const ProcessEntry> table);

// The system's processes as /proc shows them now; zombies, which have ended
// and wait only to be collected, left out.
std::vector<ProcessEntry> read_process_table();

}  // namespace karvelon::os
