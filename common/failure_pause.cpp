#include "common/failure_pause.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace karvelon::common {

namespace {

void write_error(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Reads up to a line end; a terminal in raw mode sends CR for Enter.
void wait_for_enter() {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == '\n' || byte == '\r') return;
    }
}

}  // namespace

void pause_after_failure() {
    if (::isatty(STDIN_FILENO) == 0) return;
    std::fflush(stdout);
    write_error(kPressEnter);
    termios modes{};
    const bool echoes_line_end = ::tcgetattr(STDIN_FILENO, &modes) == 0 &&
                                 (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
    wait_for_enter();
    // A terminal that echoes nothing leaves the cursor after the request.
    if (!echoes_line_end) write_error("\r\n");
}

void report_failure(std::string_view message) {
    std::fflush(stdout);
    write_error(message);
    write_error("\n");
    pause_after_failure();
}

}  // namespace karvelon::common
