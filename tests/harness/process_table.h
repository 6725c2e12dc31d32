// What /proc says about a process, for tests that look at the processes a
// run leaves, stops or starts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::testing_support {

// The whole of /proc/PID/NAME ("stat", "cmdline", "task/PID/children"), empty
// when there is no such process. Read without streams: a process that ends
// while its file is read makes the read fail, which a file stream turns
// into an exception.
std::string proc_file(pid_t pid, std::string_view name);

// The state letter (R, S, T, Z, ...); empty when there is no such process.
std::optional<char> process_state(pid_t pid);
// Stopped by a job-control signal, and not yet continued.
bool process_stopped(pid_t pid);
// The name of the program it runs (as /proc/PID/comm has it); empty when
// there is no such process.
std::string process_name(pid_t pid);
// The processes whose parent it is.
std::vector<pid_t> children_of(pid_t pid);

}  // namespace karvelon::testing_support
