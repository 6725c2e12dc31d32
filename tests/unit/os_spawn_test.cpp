/*
 * Tests the starting of programs: their words, environment and signal state, and the error when a
 * program is missing. run() does the shared work of setting up a pipe, starting the program,
 * collecting its output and waiting for its end. The tests then compare what real programs print
 * about themselves.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "os/spawn.h"
#include "os/unique_fd.h"

namespace karvelon::os {
namespace {

// A status of -1 means that the program never started or was ended by a signal.
struct Finished {
    int start_error = 0;
    int status = -1;
    std::string output;
};

// Runs argv with its standard output into a pipe, and waits for its end.
Finished run(const std::vector<std::string>& argv, const std::vector<std::string>* environment,
             SpawnAttributes& attributes) {
    Finished finished;
    int fds[2] = {-1, -1};
    // Both ends close when the program is executed. Only the copy made on its standard output
    // stays open there.
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    UniqueFd read_end(fds[0]);
    UniqueFd write_end(fds[1]);
    SpawnFileActions actions;
    actions.duplicate(write_end.get(), STDOUT_FILENO);
    pid_t pid = -1;
    finished.start_error = spawn(pid, argv[0], argv, environment, attributes, &actions);
    // This process must give up its own write end first. While it is open, the read loop would
    // never see the end of the output.
    write_end.reset();
    // No process exists after a failed start, so there is nothing to wait for.
    if (finished.start_error != 0) return finished;
    char buffer[4096];
    ssize_t n = 0;
    // The output is read to its end before the wait. A program that fills the pipe would otherwise
    // block while this process waits for it.
    while ((n = ::read(read_end.get(), buffer, sizeof buffer)) > 0) {
        finished.output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

TEST(Spawn, TheProgramGetsItsWordsAndExactlyTheEnvironmentGiven) {
    // HOME is left out on purpose: the script prints "unset" only if nothing of this process's
    // environment is added to the list.
    const std::vector<std::string> environment = {"ONE=a b", "TWO="};
    SpawnAttributes attributes;
    const Finished finished =
        run({"/bin/sh", "-c", "printf '%s|%s|%s|%s' \"$0\" \"$1\" \"$ONE\" \"${HOME-unset}\"",
             "first word", "second"},
            &environment, attributes);
    EXPECT_EQ(finished.start_error, 0);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.output, "first word|second|a b|unset");
}

TEST(Spawn, WithoutAnEnvironmentTheProgramHasThisProcesssOwn) {
    // This changes the test's own environment, so the variable is removed again once the program
    // has run.
    ASSERT_EQ(setenv("KARVELON_SPAWN_TEST", "inherited", 1), 0);
    SpawnAttributes attributes;
    const Finished finished =
        run({"/bin/sh", "-c", "printf %s \"$KARVELON_SPAWN_TEST\""}, nullptr, attributes);
    unsetenv("KARVELON_SPAWN_TEST");
    EXPECT_EQ(finished.output, "inherited");
}

TEST(Spawn, AProgramThatIsNotThereGivesTheErrorAndNoProcess) {
    SpawnAttributes attributes;
    const Finished finished = run({"/nonexistent/karvelon-no-such-program"}, nullptr, attributes);
    EXPECT_EQ(finished.start_error, ENOENT);
}

// The starter ignores an interrupt and blocks a signal for itself; the
// program must start with neither.
TEST(Spawn, FreshSignalsUndoWhatTheStarterChangedForItself) {
    // An ignored signal and a blocked one both pass on to an executed program, whereas a handler
    // would be reset to the default.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &previous);
    sigset_t blocked;
    sigset_t old_mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, &old_mask);

    // No shell between: a shell sets its own signals up before it runs anything.
    const std::vector<std::string> show = {"/bin/grep", "-E",
                                           "^Sig(Blk|Ign):", "/proc/self/status"};
    // Both programs start under the same changed signals and differ only in their attributes.
    SpawnAttributes plain;
    const Finished unchanged = run(show, nullptr, plain);
    SpawnAttributes fresh;
    set_fresh_signals(fresh, {SIGINT});
    const Finished started = run(show, nullptr, fresh);

    // Put back before the checks, so that later tests do not inherit the changes.
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGINT, &previous, nullptr);

    const auto has = [](const Finished& finished, const char* set, int signal_number) {
        const std::size_t at = finished.output.find(set);
        EXPECT_NE(at, std::string::npos) << finished.output;
        if (at == std::string::npos) return false;
        const unsigned long long bits =
            std::stoull(finished.output.substr(at + std::string_view(set).size()), nullptr, 16);
        // The kernel prints each set as a hexadecimal mask in which signal n is bit n - 1. SIGINT
        // is 2, so it is bit 1, and a set with SIGINT alone ends in 2.
        return (bits >> (signal_number - 1) & 1U) != 0;
    };
    // These two show that the changes really reach a program. Without them the last two could pass
    // for no reason.
    EXPECT_TRUE(has(unchanged, "SigBlk:", SIGUSR1)) << "plain attributes keep the starter's mask";
    EXPECT_TRUE(has(unchanged, "SigIgn:", SIGINT));
    EXPECT_FALSE(has(started, "SigBlk:", SIGUSR1));
    EXPECT_FALSE(has(started, "SigIgn:", SIGINT));
}

}  // namespace
}  // namespace karvelon::os
