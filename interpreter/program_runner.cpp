#include "interpreter/program_runner.h"

#include "interpreter/command_line.h"
#include "interpreter/messages.h"
#include "interpreter/program_search.h"
#include "interpreter/spawn_attributes.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace karvelon::interpreter {

namespace {

constexpr int kNotFoundStatus = 127;
constexpr int kNotStartedStatus = 126;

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

// A program starts as if from a fresh login: default handling of every
// signal that matters for a foreground program, and none blocked.
void prepare(SpawnAttributes& attributes) {
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal_number :
         {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
        sigaddset(&defaults, signal_number);
    }
    sigset_t none;
    sigemptyset(&none);
    attributes.set_default_signals(defaults);
    attributes.set_signal_mask(none);
    attributes.set_flags(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

int exit_status(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return 1;
}

// Waits for the program, passing SIGTERM and SIGHUP on to it.
int wait_for(Session& session, pid_t pid, const sigset_t& held) {
    for (;;) {
        int wait_status = 0;
        pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) return exit_status(wait_status);
        if (done < 0 && errno != EINTR) return 1;
        siginfo_t info{};
        int signal_number = ::sigwaitinfo(&held, &info);
        if (signal_number == SIGTERM || signal_number == SIGHUP) {
            ::kill(pid, signal_number);
            session.set_terminating_signal(signal_number);
        }
    }
}

}  // namespace

int run_program(Session& session, std::string_view line) {
    std::vector<std::string> words = split_at_blanks(line);
    std::optional<std::string> program = find_program(words[0]);
    if (!program) {
        session.report(messages::kBadCommand, words[0]);
        return kNotFoundStatus;
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    session.output().flush();
    ProgramSignals signals;
    SpawnAttributes attributes;
    prepare(attributes);
    if (attributes.error() != 0) {
        session.report(messages::error_message(attributes.error()), words[0]);
        return kNotStartedStatus;
    }
    pid_t pid = 0;
    int error =
        ::posix_spawn(&pid, program->c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (error != 0) {
        session.faults().note(error, Access::read);
        session.report(messages::error_message(error), words[0]);
        return kNotStartedStatus;
    }
    return wait_for(session, pid, signals.held());
}

}  // namespace karvelon::interpreter
