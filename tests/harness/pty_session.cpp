/*
 * Runs one child program on a pseudo-terminal and feeds what it writes into a libvterm screen that
 * tests can query. Output travels from the master descriptor through read_output, which appends
 * the raw bytes to output_ and hands them to libvterm; libvterm then calls back into the session
 * to record damage, cursor changes and bells. Those screen changes and typed keys are numbered
 * from one counter, events_, so that a query can tell what changed after the last keys. No thread
 * works in the background: the program's output reaches the screen only while a call such as
 * wait_until, wait_for_exit, pump or send is reading. Rows and columns are 1-based in the queries,
 * 0-based in libvterm and cell_marks_.
 */
#include "tests/harness/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "tests/harness/built_programs.h"
#include "tests/harness/process_table.h"
#include "tests/harness/vterm_cell.h"

namespace karvelon::pty {

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that conditions which no output announces (a change of the
// terminal modes, the end of the child) are noticed promptly.
constexpr std::chrono::milliseconds kPollSlice = 10ms;

// Takes the reason from errno, so it has to be called straight after the failing call, before
// anything else can overwrite it.
[[noreturn]] void throw_errno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Clamped at zero because poll takes a negative timeout as "wait for ever". The cast drops
// fractions, so 0.7 ms left already counts as 0.
std::chrono::milliseconds remaining(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, 0ms);
}

// Returns 0 on timeout and 1 when something happened. poll also reports POLLHUP and POLLERR
// unasked, so a 1 does not prove that the requested event is there; look at revents, or be ready
// for the read or write to fail. After a signal the wait starts again with the full timeout.
int poll_one(int fd, short events, std::chrono::milliseconds timeout, short& revents) {
    pollfd entry{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) throw_errno("poll");
    revents = entry.revents;
    return ready;
}

// Passes libvterm's rectangle on as it is: 0-based, with the end row and end column exclusive.
int screen_damage(VTermRect rect, void* user) {
    static_cast<PtySession*>(user)->on_damage(rect.start_row, rect.end_row, rect.start_col,
                                              rect.end_col);
    return 1;
}

int screen_bell(void* user) {
    static_cast<PtySession*>(user)->on_bell();
    return 1;
}

// Turns libvterm's 0-based position into the session's 1-based one: its (0, 0) becomes row 1,
// column 1.
int screen_movecursor(VTermPos pos, VTermPos /*oldpos*/, int visible, void* user) {
    static_cast<PtySession*>(user)->on_cursor_moved(pos.row + 1, pos.col + 1, visible != 0);
    return 1;
}

// Must answer 1: libvterm drops a property that the callback refuses.
int screen_settermprop(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        static_cast<PtySession*>(user)->on_cursor_visibility(value->boolean != 0);
    }
    return 1;
}

// Receives what the emulated terminal itself answers, for example to a cursor position query. It
// goes to the program the same way typed keys do.
void terminal_reply(const char* bytes, size_t length, void* user) {
    static_cast<PtySession*>(user)->on_terminal_reply({bytes, length});
}

// With no moverect handler libvterm reports a moved area as damage, so cells that were scrolled
// over get new marks as well. libvterm keeps a pointer to this table, which therefore needs static
// lifetime.
constexpr VTermScreenCallbacks kScreenCallbacks = {
    .damage = screen_damage,
    .moverect = nullptr,
    .movecursor = screen_movecursor,
    .settermprop = screen_settermprop,
    .bell = screen_bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

struct FlagName {
    tcflag_t flag;
    const char* name;
};

constexpr FlagName kInputFlags[] = {
    {IGNBRK, "IGNBRK"}, {BRKINT, "BRKINT"}, {IGNPAR, "IGNPAR"},   {PARMRK, "PARMRK"},
    {INPCK, "INPCK"},   {ISTRIP, "ISTRIP"}, {INLCR, "INLCR"},     {IGNCR, "IGNCR"},
    {ICRNL, "ICRNL"},   {IUCLC, "IUCLC"},   {IXON, "IXON"},       {IXANY, "IXANY"},
    {IXOFF, "IXOFF"},   {IUTF8, "IUTF8"},   {IMAXBEL, "IMAXBEL"},
};
constexpr FlagName kOutputFlags[] = {
    {OPOST, "OPOST"}, {OLCUC, "OLCUC"},   {ONLCR, "ONLCR"}, {OCRNL, "OCRNL"},
    {ONOCR, "ONOCR"}, {ONLRET, "ONLRET"}, {OFILL, "OFILL"},
};
// CSIZE is a field of several bits, not a single flag, which is why describe_flags prints masked
// values rather than "on" or "off".
constexpr FlagName kControlFlags[] = {
    {CSIZE, "CSIZE"},   {CSTOPB, "CSTOPB"}, {CREAD, "CREAD"},   {PARENB, "PARENB"},
    {PARODD, "PARODD"}, {HUPCL, "HUPCL"},   {CLOCAL, "CLOCAL"},
};
constexpr FlagName kLocalFlags[] = {
    {ISIG, "ISIG"},       {ICANON, "ICANON"},   {ECHO, "ECHO"},     {ECHOE, "ECHOE"},
    {ECHOK, "ECHOK"},     {ECHONL, "ECHONL"},   {NOFLSH, "NOFLSH"}, {TOSTOP, "TOSTOP"},
    {ECHOCTL, "ECHOCTL"}, {ECHOPRT, "ECHOPRT"}, {ECHOKE, "ECHOKE"}, {IEXTEN, "IEXTEN"},
};

struct CcName {
    int index;
    const char* name;
};
// Unlike the flag words, which have a catch-all for unnamed bits, a control character that is not
// listed here is not compared.
constexpr CcName kControlChars[] = {
    {VINTR, "VINTR"}, {VQUIT, "VQUIT"}, {VERASE, "VERASE"}, {VKILL, "VKILL"},
    {VEOF, "VEOF"},   {VTIME, "VTIME"}, {VMIN, "VMIN"},     {VSTART, "VSTART"},
    {VSTOP, "VSTOP"}, {VSUSP, "VSUSP"}, {VEOL, "VEOL"},     {VLNEXT, "VLNEXT"},
};

template <size_t N>
void describe_flags(std::ostream& out, const char* field, tcflag_t before, tcflag_t after,
                    const FlagName (&names)[N]) {
    // Collects the bits that the table covers, so that the rest can be compared in one go after
    // the loop.
    tcflag_t named = 0;
    for (const FlagName& entry : names) {
        named |= entry.flag;
        // Compares under the mask, which also works for fields of several bits: going from CS7 to
        // CS8 on Linux prints "c_cflag CSIZE: 0x20 before, 0x30 after".
        if ((before & entry.flag) != (after & entry.flag)) {
            out << field << ' ' << entry.name << ": 0x" << std::hex << (before & entry.flag)
                << " before, 0x" << (after & entry.flag) << " after" << std::dec << "; ";
        }
    }
    // Catches changes in bits without a table entry, such as the speed bits of c_cflag, so that an
    // unnamed difference does not pass as agreement.
    if ((before & ~named) != (after & ~named)) {
        out << field << " other bits: 0x" << std::hex << (before & ~named) << " before, 0x"
            << (after & ~named) << " after" << std::dec << "; ";
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Position& position) {
    return out << "(row " << position.row << ", column " << position.column << ')';
}

bool ExitStatus::exited() const {
    return WIFEXITED(status_);
}
int ExitStatus::code() const {
    return WEXITSTATUS(status_);
}
bool ExitStatus::signalled() const {
    return WIFSIGNALED(status_);
}
int ExitStatus::signal() const {
    return WTERMSIG(status_);
}

// The raw value is the fallback for a status that is neither an exit nor a death by signal. The
// stream is put back to decimal for whatever the caller prints next.
std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.exited()) return out << "exited with status " << status.code();
    if (status.signalled()) {
        return out << "killed by signal " << status.signal() << " (" << strsignal(status.signal())
                   << ')';
    }
    return out << "wait status 0x" << std::hex << status.raw() << std::dec;
}

// Only HOME is taken from the test's own environment, with "/" when it is unset; the other entries
// are fixed, so results do not depend on the caller's locale or terminal.
std::vector<std::string> terminal_environment() {
    const char* home = std::getenv("HOME");
    return {
        "TERM=xterm-256color",
        "LANG=C.UTF-8",
        std::string("PATH=") + testing_support::kSystemPath,
        std::string("HOME=") + (home != nullptr ? home : "/"),
    };
}

// The source is left holding -1, so the descriptor has one owner and is closed once.
PtySession::Fd& PtySession::Fd::operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int PtySession::Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// Closes the descriptor held so far, if there is one, before taking the new one; a negative number
// means that nothing is held.
void PtySession::Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

void PtySession::VTermDeleter::operator()(VTerm* vt) const {
    vterm_free(vt);
}

// cell_marks_ has one entry per cell, row after row (25 x 80 gives 2000), starting at 0, which is
// lower than the number of any event.
PtySession::PtySession(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cell_marks_(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int master = -1;
    int slave = -1;
    // No termios given: the kernel's defaults are those of a fresh login
    // terminal (canonical, echoing, signals on, output processed).
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw_errno("openpty");
    // Handed to their owners at once, so that a throw further down still closes both.
    master_.reset(master);
    slave_.reset(slave);
    // The master is non-blocking because read_output reads until EAGAIN, and because send must get
    // control back when the program's input queue is full. Close-on-exec keeps the pair out of
    // other programs the test starts.
    if (::fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(slave, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        throw_errno("fcntl");
    }

    vt_.reset(vterm_new(rows, columns));
    if (!vt_) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt_.get(), 1);
    // libvterm keeps this pointer, as it does for the screen callbacks below, so the session must
    // stay at its address; it can be neither copied nor moved.
    vterm_output_set_callback(vt_.get(), terminal_reply, this);
    screen_ = vterm_obtain_screen(vt_.get());
    // With an alternate screen, a program that draws there and switches back
    // at its end is seen to leave nothing behind, as it would on a real
    // terminal.
    vterm_screen_enable_altscreen(screen_, 1);
    // Installed before the reset, so that whatever the reset announces already reaches the
    // session.
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    // Once exit_status_ is set the child has been collected and its pid may belong to another
    // process, so it must not be signalled. SIGKILL also ends a stopped child, and the wait after
    // it leaves no zombie.
    if (child_ > 0 && !exit_status_) {
        ::kill(child_, SIGKILL);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Goes to libvterm only, not into output_, so replay does not show these bytes. The cells they
// touch do get marks, and count as drawn until the first send.
void PtySession::preload_screen(std::string_view bytes) {
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
}

void PtySession::use_eight_bit_characters() {
    vterm_set_utf8(vt_.get(), 0);
}

void PtySession::start(const Command& command) {
    // child_ keeps its value after the program has ended, so a session cannot be used for a second
    // run either.
    if (child_ > 0) throw std::logic_error("PtySession runs one program only");

    // Everything the child needs is made before fork: it may only make
    // async-signal-safe calls until it has exec'ed.
    std::string program = command.program.string();
    std::vector<std::string> arguments = command.arguments;
    // Holds pointers into the strings above, which must not change or go out of scope before
    // execve. The two extra places are for the program name and the closing null: two arguments
    // make four entries.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(program.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = command.environment;
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string directory = command.working_directory.string();
    std::string stdout_file = command.stdout_file.string();
    std::string stderr_file = command.stderr_file.string();

    pid_t pid = ::fork();
    if (pid < 0) throw_errno("fork");
    // The child leaves this block only by execve or _exit: 126 says that the setup failed, 127
    // that the program could not be executed, as in a shell. _exit avoids running the test's exit
    // handlers and flushing its buffered output a second time.
    if (pid == 0) {
        // New session with the slave as controlling terminal, so that the
        // program's /dev/tty is this pty.
        if (::login_tty(slave_.get()) != 0) ::_exit(126);
        ::close_range(3, ~0U, 0);
        // Blocked and ignored signals stay so across execve. Without the reset, a test runner that
        // ignores SIGINT, say, would pass that on and the program would not react to Ctrl-C.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig :
             {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM, SIGPIPE, SIGCHLD}) {
            ::signal(sig, SIG_DFL);
        }
        // Runs after login_tty, which has put the terminal on descriptors 0 to 2; a given file
        // then replaces the terminal on its own descriptor.
        for (auto [file, target] :
             {std::pair{&stdout_file, STDOUT_FILENO}, std::pair{&stderr_file, STDERR_FILENO}}) {
            if (file->empty()) continue;
            // Everything from 3 up was closed above, so this is never the target descriptor itself
            // and can be closed after dup2.
            int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, target) < 0) ::_exit(126);
            ::close(fd);
        }
        // Comes after the redirections: relative output files are resolved from the test's
        // directory, a relative program path from the new one.
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    child_ = pid;
    // Only the child holds the slave now, so its end shows as a hang-up on
    // the master once the last output has been read.
    slave_.reset();
}

// Collects the child first if it has ended, so the answer is current even when nobody has waited
// for it. It does not read any output.
bool PtySession::running() {
    collect_child(false);
    return child_ > 0 && !exit_status_;
}

// Does not collect the child. An ended but uncollected child is a zombie that still holds its pid,
// so the /proc lookup cannot hit another process.
bool PtySession::stopped() const {
    return child_ > 0 && !exit_status_ && testing_support::process_stopped(child_);
}

void PtySession::collect_child(bool block) {
    // A second waitpid for a collected child would fail with ECHILD, so a known status ends the
    // matter.
    if (child_ <= 0 || exit_status_) return;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(child_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done < 0) throw_errno("waitpid");
    // With WNOHANG, waitpid returns 0 while the child runs on; exit_status_ then stays empty.
    if (done == child_) exit_status_.emplace(status);
}

void PtySession::send(std::string_view bytes) {
    // The order matters: waiting output is numbered first, then the keys, then what follows. If
    // the last old change is 41, the keys get 42 and the next change 43, and only 43 is above
    // keys_mark_.
    read_output(0ms);
    keys_mark_ = ++events_;
    while (!bytes.empty()) {
        ssize_t written = ::write(master_.get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) throw_errno("write to pty");
        // The program's input queue is full: let it read on while its
        // output is taken in.
        short revents = 0;
        poll_one(master_.get(), POLLOUT | POLLIN, kPollSlice, revents);
        // A program blocked on writing output does not get round to reading its input. Without
        // this read both sides could wait for each other.
        if (revents & POLLIN) read_output(0ms);
    }
}

// Signals the child alone, not its process group. Throwing once the exit is known keeps the signal
// from a process that has since been given the same pid.
void PtySession::send_signal(int signal_number) const {
    if (child_ <= 0 || exit_status_) throw std::logic_error("no running program to signal");
    if (::kill(child_, signal_number) != 0) throw_errno("kill");
}

void PtySession::on_terminal_reply(std::string_view bytes) {
    // A reply is a few bytes; if the program has gone, nobody needs it.
    while (!bytes.empty()) {
        ssize_t written = ::write(master_.get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            // Waits for room only and leaves output unread: this runs inside vterm_input_write,
            // called from read_output, and reading here would enter the libvterm parser a second
            // time.
            short revents = 0;
            poll_one(master_.get(), POLLOUT, kPollSlice, revents);
        } else {
            return;
        }
    }
}

void PtySession::on_cursor_moved(int row, int column, bool visible) {
    cursor_ = {row, column};
    cursor_visible_ = visible;
    cursor_mark_ = ++events_;
    cursor_events_.push_back({cursor_, visible});
}

// Visibility comes without a position, so the event repeats the last known one. It counts as a
// cursor change in cursor_moved_since_keys too.
void PtySession::on_cursor_visibility(bool visible) {
    cursor_visible_ = visible;
    cursor_mark_ = ++events_;
    cursor_events_.push_back({cursor_, visible});
}

void PtySession::on_damage(int start_row, int end_row, int start_column, int end_column) {
    // The whole rectangle shares one number. The bounds below are clamped to the screen because
    // they index cell_marks_: on 80 columns, 0-based row 2 and column 5 are entry 165.
    const std::uint64_t mark = ++events_;
    for (int row = std::max(start_row, 0); row < std::min(end_row, rows_); ++row) {
        for (int column = std::max(start_column, 0); column < std::min(end_column, columns_);
             ++column) {
            cell_marks_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                        static_cast<size_t>(column)] = mark;
        }
    }
}

// A row outside the screen gives false, where cell would throw, and columns are clipped: on 80
// columns, column 78 with count 5 looks at 78 to 80. A count of zero or less looks at nothing.
bool PtySession::drawn_since_keys(int row, int column, int count) const {
    if (row < 1 || row > rows_) return false;
    const int last = std::min(columns_, column + count - 1);
    for (int c = std::max(column, 1); c <= last; ++c) {
        if (cell_marks_[static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) +
                        static_cast<size_t>(c - 1)] > keys_mark_) {
            return true;
        }
    }
    return false;
}

bool PtySession::read_output(std::chrono::milliseconds timeout) {
    short revents = 0;
    // Nothing arrived in time, but the terminal is still open. After a hang-up poll returns at
    // once instead, so a caller that loops on false has to do its own waiting.
    if (poll_one(master_.get(), POLLIN, timeout, revents) == 0) return true;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(master_.get(), buffer, sizeof buffer);
        if (got > 0) {
            output_.append(buffer, static_cast<size_t>(got));
            // May call back into the session before it returns, so marks, cursor and replies are
            // up to date with these bytes afterwards.
            vterm_input_write(vt_.get(), buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // EAGAIN: drained for now. EIO (or end of file): every slave descriptor is closed.
        return got < 0 && errno == EAGAIN;
    }
}

void PtySession::pump() {
    read_output(0ms);
}

bool PtySession::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Reading before done() lets the condition see all waiting output, and with a timeout of 0
        // it is still checked once.
        bool open = read_output(0ms);
        if (done()) return true;
        auto left = remaining(deadline);
        if (left == 0ms) return false;
        // A timeout of 25 ms is spent in waits of at most 10, 10 and 5 ms, with done() checked
        // again after each.
        auto slice = std::min(left, kPollSlice);
        if (open) {
            read_output(slice);
        } else {
            // Nothing more can arrive; only conditions such as the child's
            // end can still change.
            ::poll(nullptr, 0, static_cast<int>(slice.count()));
        }
    }
}

void PtySession::drain_after_exit(Clock::time_point deadline) {
    // Later calls of wait_for_exit return the known status without waiting for a descendant again.
    if (drained_) return;
    // A descendant that still holds the terminal keeps the master open; stop
    // at the deadline then.
    while (read_output(std::min(remaining(deadline), kPollSlice)) && remaining(deadline) > 0ms) {
    }
    drained_ = true;
}

// The timeout covers both the child's end and the reading of its last output. On timeout the
// program is left running and the call can be repeated; after the end each call gives the same
// status.
std::optional<ExitStatus> PtySession::wait_for_exit(std::chrono::milliseconds timeout) {
    if (child_ <= 0) throw std::logic_error("no program was started");
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        collect_child(false);
        if (exit_status_) {
            drain_after_exit(deadline);
            return exit_status_;
        }
        auto left = remaining(deadline);
        if (left == 0ms) return std::nullopt;
        // False means that the terminal is closed while the child has not been collected yet.
        // read_output no longer waits then, so sleeping here keeps the loop from spinning.
        if (!read_output(std::min(left, kPollSlice))) {
            ::poll(nullptr, 0, static_cast<int>(std::min(left, kPollSlice).count()));
        }
    }
}

// No callbacks are set, so replies to queries in the replayed bytes do not reach the program and
// the session's marks do not change.
PtySession::Replay::Replay(int rows, int columns, std::string_view bytes)
    : vt_(vterm_new(rows, columns)) {
    if (!vt_) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt_.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(vt_.get());
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt_.get(), bytes.data(), bytes.size());
}

std::string PtySession::Replay::glyph(int row, int column) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(vterm_obtain_screen(vt_.get()), VTermPos{row - 1, column - 1}, &raw);
    std::string result;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
        // The right half of a wide glyph carries this marker instead of a character and so gives
        // an empty string.
        if (raw.chars[i] != static_cast<uint32_t>(-1)) append_utf8(result, raw.chars[i]);
    }
    return result;
}

// Parses the whole of output_ again at the session's present size, so each call costs more as the
// output grows.
PtySession::Replay PtySession::replay(std::string_view more) const {
    return Replay(rows_, columns_, output_ + std::string(more));
}

Cell PtySession::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
        throw std::out_of_range("cell outside the screen");
    }
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
    // For that right half the glyph stays empty and code_point stays 0, so blank() holds for it
    // although the glyph covers it.
    Cell result;
    // The right half of a wide glyph is marked with (uint32_t)-1.
    if (raw.chars[0] != static_cast<uint32_t>(-1)) {
        result.code_point = raw.chars[0];
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            append_utf8(result.glyph, raw.chars[i]);
        }
    }
    result.foreground = colour_index(raw.fg, true);
    result.background = colour_index(raw.bg, false);
    result.blink = raw.attrs.blink != 0;
    result.bold = raw.attrs.bold != 0;
    return result;
}

std::string PtySession::text(int row, int column, int count) const {
    // On 80 columns, column 70 with count 20 ends at min(80, 89) = 80 and gives 11 cells. A
    // starting column below 1 is not clipped; cell throws for it.
    int last = count < 0 ? columns_ : std::min(columns_, column + count - 1);
    std::string result;
    for (int c = column; c <= last; ++c) {
        Cell one = cell(row, c);
        result += one.glyph.empty() ? std::string(" ") : one.glyph;
    }
    return result;
}

// For a row ending in a wide glyph this is its left half: a glyph on columns 5 and 6 gives 5.
int PtySession::last_nonblank_column(int row) const {
    for (int c = columns_; c >= 1; --c) {
        if (!cell(row, c).blank()) return c;
    }
    return 0;
}

std::string PtySession::dump() const {
    std::ostringstream out;
    out << "screen " << rows_ << 'x' << columns_ << ", cursor " << cursor_
        << (cursor_visible_ ? " shown" : " hidden") << '\n';
    for (int row = 1; row <= rows_; ++row) {
        out << (row < 10 ? " " : "") << row << '|' << row_text(row) << "|\n";
    }
    return out.str();
}

// Linux answers on the master with the modes of the slave side, so this works after start has
// closed the slave here.
termios PtySession::terminal_modes() const {
    termios modes{};
    if (::tcgetattr(master_.get(), &modes) != 0) throw_errno("tcgetattr");
    return modes;
}

pid_t PtySession::foreground_group() const {
    const pid_t group = ::tcgetpgrp(master_.get());
    if (group < 0) throw_errno("tcgetpgrp");
    return group;
}

void PtySession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::ioctl(master_.get(), TIOCSWINSZ, &size) != 0) throw_errno("TIOCSWINSZ");
    // The index depends on the width, so the old marks cannot be carried over. Every cell gets one
    // new number, and drawn_since_keys is true for the whole screen until the next send.
    cell_marks_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), ++events_);
    rows_ = rows;
    columns_ = columns;
    // Comes last because libvterm may report damage from within this call, and on_damage needs the
    // new rows_, columns_ and cell_marks_ to agree by then.
    vterm_set_size(vt_.get(), rows, columns);
}

std::string describe_mode_difference(const termios& before, const termios& after) {
    std::ostringstream out;
    describe_flags(out, "c_iflag", before.c_iflag, after.c_iflag, kInputFlags);
    describe_flags(out, "c_oflag", before.c_oflag, after.c_oflag, kOutputFlags);
    describe_flags(out, "c_cflag", before.c_cflag, after.c_cflag, kControlFlags);
    describe_flags(out, "c_lflag", before.c_lflag, after.c_lflag, kLocalFlags);
    for (const CcName& entry : kControlChars) {
        if (before.c_cc[entry.index] != after.c_cc[entry.index]) {
            // cc_t is a character type, so without the conversion the control character itself
            // would be printed. A VINTR switched off reads "c_cc[VINTR]: 3 before, 0 after; ".
            out << "c_cc[" << entry.name << "]: " << int{before.c_cc[entry.index]} << " before, "
                << int{after.c_cc[entry.index]} << " after; ";
        }
    }
    return out.str();
}

}  // namespace karvelon::pty
