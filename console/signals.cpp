#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace karvelon::console {

namespace {
// Signal handlers can reach only static storage; it is set once, when the one
// console starts, and belongs to it.
int g_pipe[2] = {-1, -1};
int g_tty = -1;
termios g_start_modes;
termios g_raw_modes;
volatile std::sig_atomic_t g_raw_active = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_cursor_shown_at_start = 1;

// Setting a scroll region homes the cursor; ESC 7 and ESC 8 keep it in place.
// After the continue the console draws the whole screen again itself.
constexpr char kRestore[] =
    "\x1b"
    "7\x1b[r\x1b"
    "8\x1b[0m";
constexpr char kCursorShown[] = "\x1b[?25h";
constexpr char kCursorHidden[] = "\x1b[?25l";

void on_end(int signal) {
    const int saved = errno;
    if (g_end_signal == 0) g_end_signal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// However the stop came (SIGTSTP, SIGSTOP, the whole job's stop during a
// command), the shell has had the terminal since: the keyboard goes back to
// the tool's mode at once, before a key can be echoed, and the console is
// woken to draw the screen again.
void on_continue(int /*signal*/) {
    const int saved = errno;
    if (g_raw_active != 0) tcsetattr(g_tty, TCSANOW, &g_raw_modes);
    g_continued = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void on_stop(int /*signal*/) {
    const int saved = errno;
    const bool raw = g_raw_active != 0;
    if (raw) {
        [[maybe_unused]] ssize_t n = ::write(g_tty, kRestore, sizeof kRestore - 1);
        // The shell gets the cursor as it was when the tool started.
        const bool shown = g_cursor_shown_at_start != 0;
        n = ::write(g_tty, shown ? kCursorShown : kCursorHidden, sizeof kCursorShown - 1);
        tcsetattr(g_tty, TCSANOW, &g_start_modes);
    }
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued.
    struct sigaction again {};
    again.sa_handler = on_stop;
    sigemptyset(&again.sa_mask);
    sigaction(SIGTSTP, &again, nullptr);
    // Also when the system dropped the stop (a process group without a
    // shell): the terminal was given away all the same. A command's terminal
    // was not, and only a real continue draws over what it wrote.
    if (raw) on_continue(SIGCONT);
    errno = saved;
}

// Every signal whose default would end the tool with the terminal left raw,
// except the faults of the tool's own code: they end it as SIGTERM does. The
// real-time signals are added to them at run time.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                  SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT};

template <typename Action>
void for_each_ending_signal(Action action) {
    for (const int signal : kEndingSignals) action(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) action(signal);
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a key or for a command must see the signal.
    sigaction(signal, &action, nullptr);
}
}  // namespace

SignalWatch::SignalWatch(int tty_fd, const termios& start_modes, const termios& raw_modes) {
    g_tty = tty_fd;
    g_start_modes = start_modes;
    g_raw_modes = raw_modes;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    for_each_ending_signal([](int signal) { install(signal, on_end); });
    install(SIGTSTP, on_stop);
    install(SIGCONT, on_continue);
    install(SIGINT, SIG_IGN);
    install(SIGQUIT, SIG_IGN);
}

SignalWatch::~SignalWatch() {
    install(SIGTSTP, SIG_DFL);
    install(SIGCONT, SIG_DFL);
    for_each_ending_signal([](int signal) { install(signal, SIG_DFL); });
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

int SignalWatch::wake_fd() const {
    return g_pipe[0];
}

std::optional<int> SignalWatch::end_signal() {
    if (g_end_signal == 0) return std::nullopt;
    return static_cast<int>(g_end_signal);
}

bool SignalWatch::take_continued() {
    // The wake-ups first, then the note: a continue between the two is seen
    // now or wakes the next wait. An ending signal stays noted in its own flag.
    char bytes[64];
    while (g_pipe[0] >= 0 && ::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (g_continued == 0) return false;
    g_continued = 0;
    return true;
}

void SignalWatch::set_cursor_shown_at_start(bool shown) {
    g_cursor_shown_at_start = shown ? 1 : 0;
}

void SignalWatch::set_raw_active(bool active) {
    g_raw_active = active ? 1 : 0;
}

}  // namespace karvelon::console
