#pragma once

#include <sys/types.h>

namespace karvelon::console {
class Console;
}

namespace karvelon::command {

// Waits for the interpreter and gives its wait status (-1 when it cannot be
// waited for). When the tool is to end meanwhile, the command and everything
// it started end first, so that nothing runs on after the tool.
int wait_for(pid_t child, console::Console& console);

}  // namespace karvelon::command
