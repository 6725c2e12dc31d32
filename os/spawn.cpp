/*
 * Starts programs through posix_spawn from C++ strings and prepared attributes. Setup errors are
 * not reported where they occur: the attribute and action objects keep them, and spawn returns
 * them before anything starts.
 */
#include "os/spawn.h"

#include <csignal>

extern char** environ;

namespace karvelon::os {

namespace {

// posix_spawn takes the words as char* const[], and changes none of them.
std::vector<char*> pointers_to(const std::vector<std::string>& words) {
    // The pointers borrow the strings' storage, so words must stay alive and unchanged while they
    // are used.
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

void set_fresh_signals(SpawnAttributes& attributes, std::initializer_list<int> defaults) {
    sigset_t to_default;
    sigemptyset(&to_default);
    for (const int signal_number : defaults) sigaddset(&to_default, signal_number);
    sigset_t none;
    sigemptyset(&none);
    attributes.set_default_signals(to_default);
    attributes.set_signal_mask(none);
    // The two sets above take effect only with these flags.
    attributes.set_flags(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

int spawn(pid_t& pid, const std::string& path, const std::vector<std::string>& argv,
          const std::vector<std::string>* environment, const SpawnAttributes& attributes,
          const SpawnFileActions* actions) {
    if (attributes.error() != 0) return attributes.error();
    if (actions != nullptr && actions->error() != 0) return actions->error();
    const std::vector<char*> arguments = pointers_to(argv);
    // Declared outside the branch so that the array still exists when posix_spawn reads it.
    std::vector<char*> entries;
    if (environment != nullptr) entries = pointers_to(*environment);
    return ::posix_spawn(&pid, path.c_str(), actions != nullptr ? actions->get() : nullptr,
                         attributes.get(), arguments.data(),
                         environment != nullptr ? entries.data() : environ);
}

}  // namespace karvelon::os
