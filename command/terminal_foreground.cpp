/*
 * Makes the tool's own process group the terminal's foreground group again, unless it already is.
 */
#include "command/terminal_foreground.h"

#include <signal.h>
#include <unistd.h>

namespace karvelon::command {

void take_back_foreground(int tty_fd) {
    const pid_t own = getpgrp();
    if (tcgetpgrp(tty_fd) == own) return;
    struct sigaction ignore {};
    struct sigaction previous {};
    // tcsetpgrp from a background group raises SIGTTOU, which by default would stop the tool.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &previous);
    tcsetpgrp(tty_fd, own);
    sigaction(SIGTTOU, &previous, nullptr);
}

}  // namespace karvelon::command
