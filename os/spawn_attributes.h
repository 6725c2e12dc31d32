#pragma once

#include <spawn.h>

#include <csignal>

namespace karvelon::os {

// posix_spawnattr_t as an object. Every call's result is an error number;
// the first one is kept, and later calls do nothing once one has failed.
class SpawnAttributes {
  public:
    SpawnAttributes() : error_(posix_spawnattr_init(&attributes_)), initialised_(error_ == 0) {}
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() {
        if (initialised_) posix_spawnattr_destroy(&attributes_);
    }

    void set_flags(short flags) {
        if (error_ == 0) error_ = posix_spawnattr_setflags(&attributes_, flags);
    }
    void set_default_signals(const sigset_t& signals) {
        if (error_ == 0) error_ = posix_spawnattr_setsigdefault(&attributes_, &signals);
    }
    void set_signal_mask(const sigset_t& mask) {
        if (error_ == 0) error_ = posix_spawnattr_setsigmask(&attributes_, &mask);
    }

    int error() const { return error_; }
    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_{};
    int error_;
    bool initialised_;
};

}  // namespace karvelon::os
