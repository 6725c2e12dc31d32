#include "command/interpreter_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>

#include "command/reaping.h"
#include "console/console.h"
#include "os/unique_fd.h"

namespace karvelon::command {

namespace {

// How long the command may take to end after the tool has passed an ending
// signal on, before it is killed.
constexpr auto kGraceTime = std::chrono::seconds(2);

}  // namespace

int wait_for(pid_t child, console::Console& console) {
    using clock = std::chrono::steady_clock;
    // A descriptor that becomes readable when the process has ended.
    const os::UniqueFd handle(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
    std::optional<clock::time_point> deadline;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return -1;
        // A stop of the whole job and its continue: the screen drawn again.
        console.resume_if_continued();
        if (auto signal = console.end_signal(); signal && !deadline) {
            // A hang-up is passed on as itself; every other ending as a request to end.
            signal_everything_started(*signal == SIGHUP ? SIGHUP : SIGTERM);
            deadline = clock::now() + kGraceTime;
        }
        if (deadline && clock::now() >= *deadline) {
            kill_everything_started();
            continue;
        }
        if (handle.get() < 0) {
            // No process descriptor (an old kernel, no descriptor left): a
            // plain wait, which an arriving signal interrupts.
            if (deadline) {
                constexpr timespec kPause{0, 10'000'000};
                nanosleep(&kPause, nullptr);
            } else if (waitpid(child, &status, 0) == child) {
                return status;
            }
            continue;
        }
        pollfd fds[2] = {{handle.get(), POLLIN, 0}, {console.wake_fd(), POLLIN, 0}};
        // Once the ending has begun only the command's end or the deadline counts.
        const nfds_t count = deadline || console.wake_fd() < 0 ? 1 : 2;
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - clock::now());
            timeout = static_cast<int>(std::max<long>(left.count(), 0) + 1);
        }
        ::poll(fds, count, timeout);
    }
}

}  // namespace karvelon::command
