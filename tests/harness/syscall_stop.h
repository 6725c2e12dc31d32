// A program run to its end under ptrace that is held as it enters one system
// call on one path, while the test changes the file system. So a test can
// put itself between what a program looked up and what it then does, a gap
// that otherwise only a race with another process reaches.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace karvelon::testing_support {

struct SyscallStop {
    struct Call {
        long number = 0;             // SYS_openat, SYS_renameat2, ... of this machine
        unsigned path_argument = 0;  // which of its arguments is the path
    };
    // The forms a library may use for one action (renameat2 with no flags
    // may be made a renameat, for one).
    std::vector<Call> calls;
    std::string path;           // as the program passes it
    std::function<void()> act;  // runs once, at the first such call, before it
};

struct StoppedRun {
    int wait_status = 0;
    bool stopped = false;  // the call came, and act ran before it
    std::string output;    // standard output and error together
};

// argv[0] is run as given, in directory, with environment as its whole
// environment and no standard input.
StoppedRun run_with_stop(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         const std::filesystem::path& directory, const SyscallStop& stop);

}  // namespace karvelon::testing_support
