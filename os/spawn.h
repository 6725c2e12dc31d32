// Starting a program: one wrapper over posix_spawn for the tool, the
// interpreter and the companions.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "os/spawn_attributes.h"

namespace karvelon::os {

// posix_spawn_file_actions_t as an object, with SpawnAttributes' rule: the
// first error is kept, and later calls do nothing once one has failed.
class SpawnFileActions {
  public:
    SpawnFileActions()
        : error_(posix_spawn_file_actions_init(&actions_)), initialised_(error_ == 0) {}
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    ~SpawnFileActions() {
        if (initialised_) posix_spawn_file_actions_destroy(&actions_);
    }

    // fd becomes the program's descriptor target.
    void duplicate(int fd, int target) {
        if (error_ == 0) error_ = posix_spawn_file_actions_adddup2(&actions_, fd, target);
    }

    int error() const { return error_; }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    int error_;
    bool initialised_;
};

// The program starts with the default handling of each of these signals and
// with no signal blocked, whatever its starter changed for itself.
void set_fresh_signals(SpawnAttributes& attributes, std::initializer_list<int> defaults);

// Starts the program at path with argv (argv[0] included) and environment
// (entries NAME=VALUE; nullptr for this process's own). Returns 0 with the
// program's pid in pid, or the error number with which it did not start,
// an error of attributes or actions included.
int spawn(pid_t& pid, const std::string& path, const std::vector<std::string>& argv,
          const std::vector<std::string>* environment, const SpawnAttributes& attributes,
          const SpawnFileActions* actions = nullptr);

}  // namespace karvelon::os
