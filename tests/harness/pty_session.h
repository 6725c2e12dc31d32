// A program run in a pseudo-terminal whose output is read back through
// libvterm, so that tests look at the screen the way an operator would: glyphs,
// colours, blink and cursor, never the escape sequences that drew them.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace karvelon::pty {

using namespace std::chrono_literals;

// Generous, because the sanitizer build is slow; waits end as soon as the
// condition holds.
inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

// Colour "index" of a cell drawn in the terminal's default colour, and of one
// given as 24-bit RGB, which has no palette index.
inline constexpr int kDefaultColour = -1;
inline constexpr int kRgbColour = -2;

// The terminal palette index that shows a colour of the PC text palette: the
// PC numbers blue 1 and red 4, the terminal red 1 and blue 4; the bright half
// is ordered the same way, eight further on.
constexpr int terminal_colour(int pc_colour) {
    constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return (pc_colour & 8) + kOrder[pc_colour & 7];
}

struct Cell {
    char32_t code_point = 0;  // 0 for a cell that nothing has been written to
    std::string glyph;        // UTF-8, combining characters included; "" when empty
    int foreground = kDefaultColour;
    int background = kDefaultColour;
    bool blink = false;
    bool bold = false;

    // Written with a space, or never written at all.
    bool blank() const { return code_point == 0 || code_point == U' '; }
};

struct Position {
    int row = 1;  // 1-based, like the tool's own coordinates
    int column = 1;
    friend bool operator==(const Position&, const Position&) = default;
};
std::ostream& operator<<(std::ostream& out, const Position& position);

class ExitStatus {
  public:
    explicit ExitStatus(int wait_status) : status_(wait_status) {}
    bool exited() const;
    int code() const;  // meaningful when exited()
    bool signalled() const;
    int signal() const;  // meaningful when signalled()
    bool exited_with(int expected) const { return exited() && code() == expected; }
    int raw() const { return status_; }

  private:
    int status_;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

struct Command {
    std::filesystem::path program;            // run as given, no PATH search
    std::vector<std::string> arguments;       // after argv[0], which is the program
    std::vector<std::string> environment;     // "NAME=value"; the whole environment
    std::filesystem::path working_directory;  // empty: the test's own
    std::filesystem::path stdout_file;        // empty: stdout is the terminal too
    std::filesystem::path stderr_file = {};   // empty: stderr is the terminal too
};

// The environment of an ordinary interactive shell on an xterm, which is what
// libvterm answers like.
std::vector<std::string> terminal_environment();

// One pty pair, one child at most, one emulated screen. Not copyable: it owns
// the master side, the child and the libvterm instance.
class PtySession {
    struct VTermDeleter {
        void operator()(VTerm* vt) const;
    };

  public:
    PtySession(int rows, int columns);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Draws bytes on the emulated screen as if the terminal had shown them
    // before the program started (a previous program's output, the cursor
    // somewhere in the middle).
    void preload_screen(std::string_view bytes);

    // The emulated terminal reads the program's bytes as 8-bit characters
    // with C1 controls, as a VT220 or a Latin-1 serial terminal does, not as
    // UTF-8. Before start().
    void use_eight_bit_characters();

    void start(const Command& command);
    pid_t pid() const { return child_; }
    bool running();
    // Stopped by a job-control signal (and not yet continued).
    bool stopped() const;

    // Types bytes at the keyboard. Output already waiting is taken in first,
    // so that what is drawn afterwards is known to answer these keys.
    void send(std::string_view bytes);
    void send_signal(int signal_number) const;

    // Reads the program's output into the screen until done() holds or the
    // timeout passes; says which. done() is checked before each wait, so a
    // condition that already holds returns at once.
    bool wait_until(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = kDefaultTimeout);
    // Takes in whatever output is already waiting, without waiting for more.
    void pump();

    // Also reads what the program wrote before it ended. Empty on timeout.
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    Cell cell(int row, int column) const;
    // The glyphs of one row from column on, count cells (to the right edge
    // when count is negative); an empty cell reads as a space.
    std::string text(int row, int column, int count) const;
    std::string row_text(int row) const { return text(row, 1, -1); }
    // Where the row's text ends: 0 for a blank row.
    int last_nonblank_column(int row) const;
    // The whole screen, one numbered line per row, for failure messages.
    std::string dump() const;
    Position cursor() const { return cursor_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Whether any of count cells of row from column on was written (or
    // scrolled over), or the cursor moved, since keys were last typed: a
    // prompt that holds neither is still the one the keys went to.
    bool drawn_since_keys(int row, int column, int count) const;
    bool cursor_moved_since_keys() const { return cursor_mark_ > keys_mark_; }
    // Bell bytes that reached the screen so far.
    int bells() const { return bells_; }
    // Every place and visibility the cursor has had, in order, so that a
    // test can see where it was shown on the way, not only where it ends.
    struct CursorEvent {
        Position position;
        bool visible = true;
    };
    const std::vector<CursorEvent>& cursor_events() const { return cursor_events_; }

    // The modes of the terminal as the program sees them.
    termios terminal_modes() const;
    // The terminal's foreground process group.
    pid_t foreground_group() const;
    void resize(int rows, int columns);

    // Everything the program wrote, for measurements only.
    const std::string& output() const { return output_; }

    // A second terminal of the same size that has shown everything the
    // program wrote and then `more`: to find out what the terminal's state
    // would make of further output without changing this screen.
    class Replay {
      public:
        Replay(int rows, int columns, std::string_view bytes);
        std::string glyph(int row, int column) const;  // "" for an empty cell

      private:
        std::unique_ptr<VTerm, VTermDeleter> vt_;
    };
    Replay replay(std::string_view more) const;

    // libvterm callbacks, reached through their user pointer.
    void on_cursor_moved(int row, int column, bool visible);
    void on_cursor_visibility(bool visible);
    void on_damage(int start_row, int end_row, int start_column, int end_column);
    void on_bell() { ++bells_; }
    void on_terminal_reply(std::string_view bytes);

  private:
    class Fd {
      public:
        explicit Fd(int fd = -1) : fd_(fd) {}
        ~Fd() { reset(); }
        Fd(Fd&& other) noexcept : fd_(other.release()) {}
        Fd& operator=(Fd&& other) noexcept;
        int get() const { return fd_; }
        int release();
        void reset(int fd = -1);

      private:
        int fd_;
    };

    // Reads what is available; waits up to timeout for the first byte.
    // False when the other side is closed for good.
    bool read_output(std::chrono::milliseconds timeout);
    void collect_child(bool block);
    void drain_after_exit(std::chrono::steady_clock::time_point deadline);

    int rows_;
    int columns_;
    Fd master_;
    Fd slave_;  // kept until start, so that the modes can be read before
    std::unique_ptr<VTerm, VTermDeleter> vt_;
    VTermScreen* screen_ = nullptr;  // owned by vt_
    pid_t child_ = -1;
    std::optional<ExitStatus> exit_status_;
    bool drained_ = false;
    Position cursor_;
    bool cursor_visible_ = true;
    std::string output_;
    // Screen events are numbered in order; each cell keeps the number of
    // its last change, and the keys the number at which they were typed.
    std::uint64_t events_ = 0;
    std::uint64_t keys_mark_ = 0;
    std::uint64_t cursor_mark_ = 0;
    std::vector<std::uint64_t> cell_marks_;
    int bells_ = 0;
    std::vector<CursorEvent> cursor_events_;
};

// The flags a program changes when it takes the keyboard, and so has to give
// back; empty when both agree.
std::string describe_mode_difference(const termios& before, const termios& after);

}  // namespace karvelon::pty
