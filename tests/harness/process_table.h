// What /proc says about a process, for tests that look at the processes a
// run leaves, stops or starts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace karvelon::testing_support {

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
