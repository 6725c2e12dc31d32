// What the system's process table, read from /proc, says about the processes
// a test started: which of a session are still running, whether one is.
#pragma once

#include <sys/types.h>

#include <vector>

namespace karvelon::pty {

// The processes of a session that have not ended (zombies, which only wait to
// be collected, are not counted).
std::vector<pid_t> running_in_session(pid_t session);

// Whether the process exists and has not ended.
bool is_running(pid_t pid);

}  // namespace karvelon::pty
