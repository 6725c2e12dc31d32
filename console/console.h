#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace karvelon::console {

class CellModel;

// An ending signal (SIGTERM, SIGHUP, SIGUSR1 and the others whose default
// would end the process) arrived: the tool ends as it does normally.
struct EndSignal {
    int signal;
};

// The one console: the text screen and the line input on the controlling
// terminal. Every operation is on the terminal before it returns.
class Console {
  public:
    // Empty when there is no controlling terminal.
    static std::unique_ptr<Console> open();
    ~Console();

    void clear_screen();
    void set_colours(std::optional<int> foreground, std::optional<int> background);
    void move_cursor(int row, int column);
    void print_text(std::string_view text);
    void print_newline();
    void show_cursor();
    void hide_cursor();
    // The byte writer alone, for the error report.
    void write_bytes(std::string_view bytes);

    std::string read_text_answer(std::string_view prompt);
    // Run-time error 6 when the rounded number does not fit.
    std::int16_t read_number_answer(std::string_view prompt);

    // Around an outside command: the terminal as found at start, the cursor
    // shown at the output position in the colours of the cell there; and back.
    void hand_over();
    // modes_may_have_changed: false only when the command wrote nothing but
    // plain text, so that none of the terminal's modes can have changed.
    void take_back(bool modes_may_have_changed = true);
    int tty_fd() const;
    // After a stop and continue: the screen drawn again from the cell model,
    // also while a command has the terminal. To be called whenever the
    // wake descriptor has woken a wait, before end_signal().
    void resume_if_continued();
    // Readable when an ending signal arrives; end_signal() tells which.
    int wake_fd() const;
    std::optional<int> end_signal() const;

    // Cursor at the output position, shown or hidden as found at start;
    // scroll region and modes as found.
    void end();

    const CellModel& model() const;

    struct State;

  private:
    explicit Console(std::unique_ptr<State> state);
    std::string read_answer_line(std::string_view prompt);
    void flush();
    void settle_start_position();
    void start_position_replaced();
    void check_for_end() const;

    std::unique_ptr<State> state_;
};

}  // namespace karvelon::console
