// Runs a program as a job-control shell runs a foreground job: in a process
// group of its own, given the terminal (standard input), and waited for
// without taking a stop for an end. So the program can really be stopped and
// continued, which a session leader cannot.
//
// With --take, becomes the program instead, in a group of its own that takes
// the terminal and keeps it after the end: a command that leaves the
// terminal's foreground to a group that is gone.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static int take_terminal(void) {
    signal(SIGTTOU, SIG_IGN);
    const int result = tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    return result;
}

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "--take") == 0) {
        if (setpgid(0, 0) != 0 || take_terminal() != 0) return 126;
        execv(argv[2], argv + 2);
        return 127;
    }
    if (argc < 2) return 2;
    const pid_t child = fork();
    if (child < 0) return 126;
    if (child == 0) {
        if (setpgid(0, 0) != 0 || take_terminal() != 0) _exit(126);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(child, child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 126;
    }
    take_terminal();
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
