#include "common/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "os/spawn.h"

namespace karvelon::common {

namespace {

// While a program runs: interrupt and quit are the program's alone, and
// SIGCHLD, SIGTERM and SIGHUP are held, to be taken one at a time with
// sigwaitinfo, so that no handler and no race is needed to pass a
// termination on. Everything is back as it was when this goes.
class ProgramSignals {
  public:
    ProgramSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &old_interrupt_);
        ::sigaction(SIGQUIT, &ignore, &old_quit_);
        sigemptyset(&held_);
        sigaddset(&held_, SIGCHLD);
        sigaddset(&held_, SIGTERM);
        sigaddset(&held_, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &held_, &old_mask_);
    }
    ProgramSignals(const ProgramSignals&) = delete;
    ProgramSignals& operator=(const ProgramSignals&) = delete;
    ~ProgramSignals() {
        ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
        ::sigaction(SIGQUIT, &old_quit_, nullptr);
        ::sigaction(SIGINT, &old_interrupt_, nullptr);
    }
    const sigset_t& held() const { return held_; }

  private:
    struct sigaction old_interrupt_ {};
    struct sigaction old_quit_ {};
    sigset_t held_{};
    sigset_t old_mask_{};
};

void take_status(int wait_status, ChildOutcome& outcome) {
    if (WIFEXITED(wait_status)) {
        outcome.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        outcome.status = 128 + WTERMSIG(wait_status);
        outcome.signalled = true;
    } else {
        outcome.status = 1;
    }
}

// How often keep_going is asked.
constexpr long kWatchNanoseconds = 100'000'000;

// Waits for the program, passing SIGTERM and SIGHUP on to it.
void wait_for(pid_t pid, const sigset_t& held, ChildOutcome& outcome,
              const std::function<bool()>& keep_going) {
    for (;;) {
        int wait_status = 0;
        pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) {
            take_status(wait_status, outcome);
            return;
        }
        if (done < 0 && errno != EINTR) {
            outcome.status = 1;
            return;
        }
        siginfo_t info{};
        int signal_number = 0;
        if (keep_going) {
            const timespec period{0, kWatchNanoseconds};
            signal_number = ::sigtimedwait(&held, &info, &period);
            if (signal_number < 0 && errno == EAGAIN && !outcome.stopped && !keep_going()) {
                ::kill(pid, SIGKILL);
                outcome.stopped = true;
            }
        } else {
            signal_number = ::sigwaitinfo(&held, &info);
        }
        if (signal_number == SIGTERM || signal_number == SIGHUP) {
            ::kill(pid, signal_number);
            outcome.passed_on = signal_number;
        }
    }
}

}  // namespace

ChildOutcome run_child(const std::string& path, const std::vector<std::string>& argv,
                       int standard_input, const std::function<bool()>& keep_going) {
    ChildOutcome outcome;
    ProgramSignals signals;
    // A program starts as if from a fresh login: default handling of every
    // signal that matters for a foreground program, and none blocked.
    os::SpawnAttributes attributes;
    // SIGXFSZ included: a file-size limit set for the program must stop it.
    os::set_fresh_signals(attributes, {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE, SIGTSTP,
                                       SIGTTIN, SIGTTOU, SIGXFSZ});
    os::SpawnFileActions actions;
    if (standard_input >= 0) actions.duplicate(standard_input, STDIN_FILENO);
    pid_t pid = 0;
    outcome.start_error = os::spawn(pid, path, argv, nullptr, attributes, &actions);
    if (outcome.start_error == 0) wait_for(pid, signals.held(), outcome, keep_going);
    return outcome;
}

}  // namespace karvelon::common
