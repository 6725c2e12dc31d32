/*
 * Collects ended children and signals the tool's descendants, which are looked up afresh in the
 * process table each time.
 */
#include "command/reaping.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "os/process_table.h"

namespace karvelon::command {

void reap_exited_children() {
    // waitpid gives 0 while children still run and -1 without any, so this never blocks.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

std::vector<pid_t> everything_started() {
    return os::descendants(getpid(), os::read_process_table());
}

void signal_everything_started(int signal) {
    for (const pid_t pid : everything_started()) kill(pid, signal);
}

void kill_everything_started() {
    constexpr timespec kRoundPause{0, 5'000'000};
    // Rounds repeat because a process may start another before it dies; 400 pauses of 5 ms limit
    // the waiting to about two seconds.
    for (int round = 0; round < 400; ++round) {
        reap_exited_children();
        const std::vector<pid_t> left = everything_started();
        if (left.empty()) return;
        for (const pid_t pid : left) kill(pid, SIGKILL);
        reap_exited_children();
        nanosleep(&kRoundPause, nullptr);
    }
}

}  // namespace karvelon::command
