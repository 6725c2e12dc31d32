/*
 * Opens the controlling terminal, switches it between the modes found at start and raw mode, and
 * moves bytes both ways. Input comes in through read_some, which runs the bytes through the
 * type-ahead translation before they join the caller's string. The two report finders then cut the
 * terminal's answers out of that string and leave the keys in it. request_cursor has to come
 * before await_cursor, which sends nothing itself.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <span>

#include "os/write_all.h"

namespace karvelon::console {

std::optional<Terminal> Terminal::open() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return Terminal(fd, modes);
}

Terminal::Terminal(int fd, const termios& modes)
    : fd_(fd), start_modes_(modes), type_ahead_(modes) {}

Terminal::Terminal(Terminal&& other) noexcept
    : fd_(other.fd_), start_modes_(other.start_modes_), type_ahead_(other.type_ahead_) {
    // With -1 here the emptied object's destructor neither restores the modes nor closes a
    // descriptor that now belongs to the new object.
    other.fd_ = -1;
}

Terminal::~Terminal() {
    if (fd_ < 0) return;
    restore_modes();
    ::close(fd_);
}

TerminalSize Terminal::size() const {
    winsize ws{};
    // A size of 0 either way counts as unknown, like a failed call, so callers never get 0 rows or
    // columns.
    if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {25, 80};
    return {ws.ws_row, ws.ws_col};
}

long Terminal::line_speed() const {
    struct Speed {
        speed_t code;
        long bits;
    };
    static constexpr Speed kSpeeds[] = {
        {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},     {B150, 150},
        {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},   {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200}, {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    };
    // An input speed of B0 means "the same as output" in termios: with input B0 and output B9600
    // the result is 9600. A code that is not in the table gives 0.
    const speed_t code =
        cfgetispeed(&start_modes_) != B0 ? cfgetispeed(&start_modes_) : cfgetospeed(&start_modes_);
    for (const Speed& speed : kSpeeds) {
        if (speed.code == code) return speed.bits;
    }
    return 0;
}

termios raw_modes_from(const termios& start) {
    termios raw = start;
    // IXON off: Ctrl-S and Ctrl-Q arrive as keys; ICRNL off: Enter is 13.
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG off: Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a field of several bits, so it must be cleared before CS8 goes in, or the old size
    // would mix with the new one.
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read waits for one byte and has no timer of its own; time limits come from the poll in
    // read_some.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void Terminal::enter_raw_mode() {
    const termios raw = raw_modes_from(start_modes_);
    tcsetattr(fd_, TCSANOW, &raw);
    // Counted after the switch: in the normal mode a line not yet ended is
    // not counted, and a key typed from now on arrives in raw mode.
    int waiting = 0;
    // A failed count is taken as nothing waiting, so no byte is marked as typed ahead.
    if (ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
    type_ahead_.queued(static_cast<std::size_t>(waiting));
}

void Terminal::restore_modes() {
    tcsetattr(fd_, TCSANOW, &start_modes_);
}

void Terminal::write_all(std::string_view bytes) {
    // A terminal that is gone shows nothing more; the ending still runs.
    [[maybe_unused]] const int error = os::write_all(fd_, bytes);
}

void Terminal::write_unprocessed(std::string_view bytes) {
    termios modes{};
    if (tcgetattr(fd_, &modes) != 0 || (modes.c_oflag & OPOST) == 0) return write_all(bytes);
    // Built from the modes in force now, not those at start, so that whatever a command has set
    // comes back afterwards.
    termios plain = modes;
    plain.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(fd_, TCSANOW, &plain);
    // Output is processed as it is written, so the modes can go back at once.
    write_all(bytes);
    tcsetattr(fd_, TCSANOW, &modes);
}

bool Terminal::read_some(std::string& into, int timeout_ms, int wake_fd) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const nfds_t count = wake_fd >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, timeout_ms);
    // An interrupted poll gives -1 and looks like a time-out to the caller.
    if (ready <= 0) return false;
    // The wake-up goes before waiting keys; they are not read here and stay for the next call.
    if (count == 2 && (fds[1].revents & POLLIN)) return false;
    // A hang-up is also sent on to the read: bytes still waiting are delivered first, and only end
    // of file or a real error throws.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[256];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            type_ahead_.translate(std::span(buffer, static_cast<std::size_t>(n)));
            into.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
        throw TerminalGone{};
    }
    return false;
}

std::optional<CursorPosition> take_cursor_report(std::string& bytes) {
    // Going on from start + 1 passes over other sequences: in ESC [ A ESC [ 12;40R the arrow key
    // fails at "A", the second start gives row 12, column 40, and the arrow key stays.
    for (std::size_t start = bytes.find("\x1b["); start != std::string::npos;
         start = bytes.find("\x1b[", start + 1)) {
        std::size_t i = start + 2;
        int values[2] = {0, 0};
        int index = 0;
        bool digits = false;
        for (; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c >= '0' && c <= '9') {
                values[index] = values[index] * 10 + (c - '0');
                // Stopping above 9999 keeps the next multiplication from overflowing; the loop
                // then stands on a digit, not on "R", so the sequence is refused.
                if (values[index] > 9999) break;
                digits = true;
            } else if (c == ';' && index == 0 && digits) {
                index = 1;
                digits = false;
            } else {
                break;
            }
        }
        // A report cut off by the end of the bytes is left in place, to be completed by a later
        // read.
        if (i < bytes.size() && bytes[i] == 'R' && index == 1 && digits) {
            bytes.erase(start, i + 1 - start);
            return CursorPosition{values[0], values[1]};
        }
    }
    return std::nullopt;
}

std::optional<bool> take_cursor_visibility_report(std::string& bytes) {
    // ESC [ ? 25 ; Ps $ y: 1 set, 2 reset, 3 and 4 the same for good, 0 unknown.
    constexpr std::string_view kStart = "\x1b[?25;";
    for (std::size_t start = bytes.find(kStart); start != std::string::npos;
         start = bytes.find(kStart, start + 1)) {
        const std::size_t value = start + kStart.size();
        if (value + 3 > bytes.size() || bytes.compare(value + 1, 2, "$y") != 0) continue;
        const char setting = bytes[value];
        // Removed before its value is judged, so an answer of 0 returns empty but does not stay
        // among the keys.
        bytes.erase(start, value + 3 - start);
        if (setting == '1' || setting == '3') return true;
        if (setting == '2' || setting == '4') return false;
        return std::nullopt;
    }
    return std::nullopt;
}

void Terminal::request_cursor(std::string_view then, bool ask_visibility) {
    // The visibility question goes first, so once the position report has come, the other answer,
    // if the terminal gives one, is already in the same bytes.
    std::string bytes = ask_visibility ? "\x1b[?25$p\x1b[6n" : "\x1b[6n";
    bytes += then;
    write_all(bytes);
}

std::optional<CursorPosition> Terminal::await_cursor(std::string& typed, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        if (auto found = take_cursor_report(typed)) return found;
        // Worked out anew each round, so keys that keep arriving cannot stretch the wait past the
        // deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return std::nullopt;
        read_some(typed, static_cast<int>(left), -1);
    }
}

}  // namespace karvelon::console
