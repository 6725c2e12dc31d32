#include "interpreter/key_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "os/held_signals.h"
#include "os/unique_fd.h"

namespace karvelon::interpreter {

namespace {

constexpr char kInterruptByte = '\x03';

constexpr std::array kEndingSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};

// One key's worth of raw mode, undone when this goes.
class RawKey {
  public:
    explicit RawKey(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    RawKey(const RawKey&) = delete;
    RawKey& operator=(const RawKey&) = delete;
    ~RawKey() {
        if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
    }
    bool active() const { return active_; }

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

KeyWait wait_for_key() {
    os::UniqueFd terminal(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!terminal.valid()) return KeyWait::no_terminal;
    // Held first, so that one that comes while the terminal is raw acts only
    // once the modes are back.
    os::HeldSignals held(kEndingSignals);
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kEndingSignals) sigaddset(&set, signal_number);
    os::UniqueFd signals(::signalfd(-1, &set, SFD_CLOEXEC));
    RawKey raw(terminal.get());
    if (!raw.active()) return KeyWait::no_terminal;
    std::array<pollfd, 2> waits{pollfd{terminal.get(), POLLIN, 0},
                                pollfd{signals.get(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(waits.data(), signals.valid() ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || waits[1].revents != 0) return KeyWait::interrupt;
        char key = 0;
        const ssize_t got = ::read(terminal.get(), &key, 1);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return KeyWait::no_terminal;
        return key == kInterruptByte ? KeyWait::interrupt : KeyWait::key;
    }
}

std::optional<ScreenSize> screen_size() {
    if (::isatty(STDOUT_FILENO) == 0) return std::nullopt;
    winsize size{};
    ScreenSize screen;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 1 && size.ws_col > 0) {
        screen.rows = size.ws_row;
        screen.columns = size.ws_col;
    }
    return screen;
}

}  // namespace karvelon::interpreter
