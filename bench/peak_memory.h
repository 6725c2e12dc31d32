// The peak resident size of a program that a benchmark starts, read as the
// program ends.
//
// wait4's ru_maxrss is the usual measure, but Linux folds the starting
// process's own resident size into a child started with fork or with vfork
// semantics (posix_spawn), at its exec, so that figure is the benchmark's
// size, not the program's. The true figure is read from /proc/<pid>/status
// (VmHWM) while the program is held at its exit under ptrace, when its
// memory is still there.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/harness/process_table.h"

namespace karvelon::bench {

// argv run in directory (empty: this one's), its output thrown away; its
// VmHWM in kB, or -1 when it could not be read.
inline long peak_at_exit_kb(std::vector<std::string> argv, const std::string& directory = {}) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) _exit(126);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execve(pointers[0], pointers.data(), ::environ);  // unistd.h names it for C++
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);  // stopped at its exec
    if (!WIFSTOPPED(status)) return -1;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    long peak = -1;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            if (const auto kib = testing_support::peak_resident_kib(pid)) {
                peak = static_cast<long>(*kib);
            }
        }
        int deliver = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
    return peak;
}

}  // namespace karvelon::bench
