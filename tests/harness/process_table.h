// What /proc says about a process, for tests that look at the processes a
// run leaves, stops or starts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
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

// The fields of /proc/PID/stat that tests ask about.
struct ProcessStat {
    char state;  // R, S, T, Z, ...
    pid_t parent;
    pid_t group;
    pid_t session;
    long minor_faults;  // page faults so far that needed no reading from disk
};
// Empty when there is no such process.
std::optional<ProcessStat> process_stat(pid_t pid);

// The state letter (R, S, T, Z, ...); empty when there is no such process.
std::optional<char> process_state(pid_t pid);
// Stopped by a job-control signal, and not yet continued.
bool process_stopped(pid_t pid);
// Whether the process exists and has not ended (a zombie, which only waits
// to be collected, has ended, as has one that is dead and going).
bool is_running(pid_t pid);
// The name of the program it runs (as /proc/PID/comm has it); empty when
// there is no such process.
std::string process_name(pid_t pid);
// Its arguments, each followed by a space; empty when there is no such process.
std::string command_line(pid_t pid);
// The processes whose parent it is.
std::vector<pid_t> children_of(pid_t pid);
// Every process in the system now.
std::vector<pid_t> all_processes();
// The processes of a session that have not ended, as is_running has it.
std::vector<pid_t> running_in_session(pid_t session);
// Its peak resident size so far (VmHWM), in KiB; empty when it cannot be read.
// Read at its exit (stopped there by a tracer), the peak of its whole run.
std::optional<std::size_t> peak_resident_kib(pid_t pid);
// What each of its open file descriptors names, as /proc/PID/fd shows it.
std::vector<std::filesystem::path> open_files(pid_t pid);

}  // namespace karvelon::testing_support
