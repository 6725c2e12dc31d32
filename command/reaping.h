#pragma once

#include <sys/types.h>

#include <vector>

namespace karvelon::command {

// Collects every child of the tool that has ended, waiting for none.
void reap_exited_children();

// Everything that descends from the tool: the interpreter, its programs and,
// since the tool is their subreaper, the orphans of any of them.
std::vector<pid_t> everything_started();

void signal_everything_started(int signal);

// Kills what is left until nothing is; what a killed process started comes to
// the tool as an orphan and is found in the next round.
void kill_everything_started();

}  // namespace karvelon::command
