/*
 * Walks the numeric entries of /proc and parses stat lines to tell which members of a session, or
 * whether one given process, still run. read_stat does the parsing and gives no value for a
 * process that has vanished, which both queries take as not running. Nothing is kept between
 * calls, so an answer holds for the moment its line was read.
 */
#include "tests/harness/process_census.h"

#include "tests/harness/process_table.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace karvelon::pty {

namespace {

struct StatLine {
    char state;
    pid_t session;
};

// "PID (NAME) STATE PPID PGRP SESSION ...": the name may hold spaces and
// parentheses, so the last ")" ends it.
std::optional<StatLine> read_stat(pid_t pid) {
    std::istringstream in(testing_support::proc_file(pid, "stat"));
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    long group = 0;
    long session = 0;
    if (!(fields >> state >> parent >> group >> session)) return std::nullopt;
    return StatLine{state, static_cast<pid_t>(session)};
}

}  // namespace

std::vector<pid_t> running_in_session(pid_t session) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // A name such as "self" converts to 0, and one such as "12ab" leaves end on a letter; only
        // a whole positive number is taken as a process id.
        if (pid <= 0 || *end != '\0') continue;
        const auto stat = read_stat(static_cast<pid_t>(pid));
        if (stat && stat->session == session && stat->state != 'Z') {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(proc);
    return found;
}

bool is_running(pid_t pid) {
    const auto stat = read_stat(pid);
    return stat && stat->state != 'Z';
}

}  // namespace karvelon::pty
