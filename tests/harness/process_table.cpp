#include "tests/harness/process_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>

namespace karvelon::testing_support {

std::string proc_file(pid_t pid, std::string_view name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::optional<char> process_state(pid_t pid) {
    std::istringstream in(proc_file(pid, "stat"));
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The state letter follows the parenthesised command name, which may
    // itself hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
    return line[close + 2];
}

bool process_stopped(pid_t pid) {
    return process_state(pid) == 'T';
}

std::string process_name(pid_t pid) {
    std::istringstream in(proc_file(pid, "comm"));
    std::string name;
    std::getline(in, name);
    return name;
}

std::vector<pid_t> children_of(pid_t pid) {
    const std::string id = std::to_string(pid);
    std::istringstream in(proc_file(pid, "task/" + id + "/children"));
    std::vector<pid_t> children;
    for (pid_t child = 0; in >> child;) children.push_back(child);
    return children;
}

}  // namespace karvelon::testing_support
