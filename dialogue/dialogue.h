#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvelon::console {
class Console;
}
namespace karvelon::command {
class CommandRunner;
}

namespace karvelon::dialogue {

// Which kind of file set was decoded; the unpacking menu's texts follow it.
enum class Variant { PARTS, SINGLE };

// The decode-and-unpack script, entered once. A failing statement leaves it
// as a RuntimeError carrying that statement's counter.
class Dialogue {
  public:
    Dialogue(console::Console& console, command::CommandRunner& runner);

    void run_dialogue();

  private:
    void opening_screen();
    void decode_file_set();
    void unpack_menu(Variant variant);
    void finish_run();

    // Marks the next statement; its counter is what an error report shows.
    Dialogue& at(int counter);

    void clear_screen();
    void set_colours(int foreground, std::optional<int> background = std::nullopt);
    void move_cursor(int row, int column);
    void print_text(std::string_view text);
    void print_newline();
    std::string read_text_answer(std::string_view prompt);
    std::int16_t read_number_answer(std::string_view prompt);
    void run_command(std::string_view command_text);
    bool last_command_succeeded() const;
    // Whether every file that del_line removes here has a byte-identical copy in copies.
    bool only_copies_go(std::string_view del_line, const std::string& copies) const;

    console::Console& console_;
    command::CommandRunner& runner_;
    int counter_ = 0;
    bool cut_changed_names_ = false;  // the last command was not run: see run_command
};

// An answer means yes exactly when it is "j" or "J".
bool means_yes(std::string_view answer);

}  // namespace karvelon::dialogue
