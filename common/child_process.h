// A program started and waited for the way a foreground command is: it has
// the terminal and the keyboard's interrupt and quit to itself, and a
// termination sent to its starter is passed on to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace karvelon::common {

struct ChildOutcome {
    int start_error = 0;  // an error number when it could not be started
    int status = 0;       // its exit status, or 128 plus the signal that ended it
    bool signalled = false;
    int passed_on = 0;     // SIGTERM or SIGHUP, when one was passed on to it
    bool stopped = false;  // killed because keep_going said no
};

// Starts the program at path with argv (argv[0] included) and the current
// environment, and waits for its end. With standard_input (a descriptor),
// that is the program's standard input instead of this process's. With
// keep_going, that is asked a few times a second while the program runs,
// and the program is killed the first time it says no.
ChildOutcome run_child(const std::string& path, const std::vector<std::string>& argv,
                       int standard_input = -1, const std::function<bool()>& keep_going = {});

}  // namespace karvelon::common
