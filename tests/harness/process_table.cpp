/*
 * Reads facts about processes from /proc, mostly through proc_file, which returns a file as text
 * for the other functions to parse. A process may end between any two reads, so a file that cannot
 * be opened gives empty text, and the parsers turn that into an empty result instead of an error.
 * process_stat feeds the queries about state and session, and running_in_session applies it to the
 * ids that all_processes finds.
 */
#include "tests/harness/process_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>
#include <string>
#include <system_error>

namespace karvelon::testing_support {

namespace fs = std::filesystem;

std::string proc_file(pid_t pid, std::string_view name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is not the end of the file; any other error ends the loop and leaves
        // the text read so far.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::optional<ProcessStat> process_stat(pid_t pid) {
    // "PID (NAME) STATE PPID PGRP SESSION TTY TPGID FLAGS MINFLT ...": the name
    // may hold spaces and parentheses, so the last ")" ends it.
    const std::string line = proc_file(pid, "stat");
    // From "7 (a) b) S 1 7 7" this leaves " S 1 7 7", so the state letter comes first whatever the
    // name holds.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    long parent = 0;
    long group = 0;
    long session = 0;
    // The two terminal fields and the flags are read only to step over them to the fault count.
    long terminal = 0;
    long terminal_group = 0;
    unsigned long flags = 0;
    long minor_faults = 0;
    if (!(fields >> state >> parent >> group >> session >> terminal >> terminal_group >> flags >>
          minor_faults)) {
        return std::nullopt;
    }
    return ProcessStat{state, static_cast<pid_t>(parent), static_cast<pid_t>(group),
                       static_cast<pid_t>(session), minor_faults};
}

std::optional<char> process_state(pid_t pid) {
    const auto stat = process_stat(pid);
    if (!stat) return std::nullopt;
    return stat->state;
}

bool process_stopped(pid_t pid) {
    // An absent process gives an empty optional, which equals no letter, so the answer is then
    // false.
    return process_state(pid) == 'T';
}

bool is_running(pid_t pid) {
    const auto state = process_state(pid);
    return state && *state != 'Z' && *state != 'X';
}

std::string process_name(pid_t pid) {
    std::istringstream in(proc_file(pid, "comm"));
    std::string name;
    std::getline(in, name);
    return name;
}

std::string command_line(pid_t pid) {
    std::string text = proc_file(pid, "cmdline");
    for (char& c : text) {
        if (c == '\0') c = ' ';
    }
    return text;
}

std::vector<pid_t> children_of(pid_t pid) {
    const std::string id = std::to_string(pid);
    // The main thread's id equals the process id, hence the same number twice in the path.
    std::istringstream in(proc_file(pid, "task/" + id + "/children"));
    std::vector<pid_t> children;
    for (pid_t child = 0; in >> child;) children.push_back(child);
    return children;
}

std::vector<pid_t> all_processes() {
    std::vector<pid_t> found;
    std::error_code error;
    // With an error code passed, a directory that cannot be opened gives an empty walk and no
    // exception.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (failed == std::errc() && end == name.data() + name.size() && pid > 0) {
            found.push_back(pid);
        }
    }
    return found;
}

std::vector<pid_t> running_in_session(pid_t session) {
    std::vector<pid_t> found;
    for (pid_t pid : all_processes()) {
        const auto stat = process_stat(pid);
        if (stat && stat->session == session && stat->state != 'Z' && stat->state != 'X') {
            found.push_back(pid);
        }
    }
    return found;
}

std::optional<std::size_t> peak_resident_kib(pid_t pid) {
    std::istringstream status(proc_file(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("VmHWM:")) continue;
        // "VmHWM:" is six characters long; from "VmHWM:  1234 kB" the stream skips the blanks,
        // takes 1234 and stops before the unit.
        std::istringstream value(line.substr(6));
        std::size_t kib = 0;
        if (value >> kib) return kib;
    }
    return std::nullopt;
}

std::vector<fs::path> open_files(pid_t pid) {
    std::vector<fs::path> targets;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // A descriptor closed since the listing no longer resolves and is left out.
        fs::path target = fs::read_symlink(entry.path(), error);
        if (!error) targets.push_back(std::move(target));
    }
    return targets;
}

}  // namespace karvelon::testing_support
