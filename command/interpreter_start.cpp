/*
 * Starts the interpreter as a child on the terminal and, for a start that found no file, checks
 * whether the directory part of the path exists.
 */
#include "command/interpreter_start.h"

#include <signal.h>
#include <sys/stat.h>

#include "os/spawn.h"

namespace karvelon::command {

int start_interpreter(pid_t& child, const std::string& path, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, int tty_fd) {
    os::SpawnFileActions actions;
    for (int target = 0; target <= 2; ++target) actions.duplicate(tty_fd, target);
    os::SpawnAttributes attributes;
    os::set_fresh_signals(attributes,
                          {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGTTOU, SIGTTIN});
    return os::spawn(child, path, argv, &environment, attributes, &actions);
}

bool directory_of_missing(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash names no directory that could be missing. For "/sh" the slash is at 0
    // and the root is checked.
    if (slash == std::string::npos) return false;
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    // Something there that is not a directory counts as missing too.
    return ::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

}  // namespace karvelon::command
