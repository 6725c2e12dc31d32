#pragma once

#include <signal.h>

#include <span>

namespace karvelon::os {

// Signals held back for as long as this lives: one that comes meanwhile takes
// effect when this goes, and the mask is then as it was before.
class HeldSignals {
  public:
    // Every signal that can be held; only SIGKILL and SIGSTOP still come.
    HeldSignals() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    explicit HeldSignals(std::span<const int> signals) {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : signals) sigaddset(&held, signal_number);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_{};
};

}  // namespace karvelon::os
