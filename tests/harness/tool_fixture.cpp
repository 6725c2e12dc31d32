/*
 * Prepares a directory tree in which the program at kToolPath runs in a pseudo-terminal, and gives
 * tests the means to read its screen and answer it. The fixture puts recording scripts in bin(),
 * and command() points COMSPEC and PATH at them, so that what the tool starts ends up in two logs.
 * decoding_commands() and handed_over() build expected lines in the form the command log has. The
 * waiting functions share one test of whether a prompt is on screen, and send keys only after it
 * holds.
 */
#include "tests/harness/tool_fixture.h"

#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace karvelon::pty {

namespace fs = std::filesystem;

void write_script(const fs::path& path, std::string_view body) {
    write_file(path, "#!/bin/sh\n" + std::string(body));
    // Replaces the mode with 0744: the owner can run the script, others can only read it.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

ToolFixture::ToolFixture() {
    // Both directories must exist before the wrapper is written into bin().
    fs::create_directories(start());
    fs::create_directories(bin());
    const fs::path log = root() / "commands.log";
    // The wrapper records its one argument byte for byte, then becomes the
    // interpreter, so the report channel reaches it unchanged.
    write_script(bin() / "recording-cmd", "if [ $# -eq 0 ]; then echo '(none)' >>'" + log.string() +
                                              "'; else printf '%s\\n' \"$1\" >>'" + log.string() +
                                              "'; fi\nexec '" + kInterpreterPath + "' \"$@\"\n");
}

void ToolFixture::add_recording_standins(const std::vector<std::string>& names) {
    const fs::path log = root() / "programs.log";
    for (const std::string& name : names) {
        write_script(bin() / name,
                     "echo \"" + name + " $* | $(basename \"$PWD\")\" >>'" + log.string() + "'\n");
    }
}

std::vector<std::string> ToolFixture::program_log() const {
    return lines_of(root() / "programs.log");
}
std::vector<std::string> ToolFixture::command_log() const {
    return lines_of(root() / "commands.log");
}

// The argument has three cases: nullopt uses the recording wrapper, a non-empty text is taken as
// COMSPEC, and an empty text leaves COMSPEC out of the environment.
Command ToolFixture::command(std::optional<std::string> comspec) const {
    std::vector<std::string> environment = {
        "TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + root().string(),
        "PATH=" + bin().string() + ":" + testing_support::kSystemPath};
    const std::string interpreter = comspec.value_or((bin() / "recording-cmd").string());
    if (!comspec || !comspec->empty()) environment.push_back("COMSPEC=" + interpreter);
    return {.program = kToolPath,
            .arguments = {},
            .environment = environment,
            .working_directory = start(),
            .stdout_file = {}};
}

Command tool_in_terminal() {
    return {.program = kToolPath,
            .arguments = {},
            .environment = terminal_environment(),
            .working_directory = {},
            .stdout_file = {}};
}

// Builds the list in the order the commands are given. With base "ab" and all flags false it is
// dir/w, dir/w, md ab, cd ab, auto7, cd ab, dir/w; into_b adds three copies after the md.
std::vector<std::string> decoding_commands(const std::string& base, const std::string& pattern,
                                           bool copied, bool entered, bool decoder_copied,
                                           bool auto_decoder_copied, bool into_b) {
    std::vector<std::string> texts = {"dir/w", "dir/w", "md " + base};
    if (into_b) {
        texts.push_back("copy " + base + pattern + base);
        texts.push_back("copy 7plus.exe " + base);
        texts.push_back("copy auto7.exe " + base);
    }
    texts.push_back("cd " + base);
    texts.push_back("auto7");
    // Without entered no del line appears, whatever the copied flags say. The decoders are deleted
    // before "cd..", the copied files after it, because their path starts from the directory
    // above.
    if (entered) {
        if (decoder_copied) texts.push_back("del 7plus.exe");
        if (auto_decoder_copied) texts.push_back("del auto7.exe");
        texts.push_back("cd..");
        if (copied) texts.push_back("del " + base + pattern);
    }
    texts.push_back("cd " + base);
    texts.push_back("dir/w");
    return texts;
}

// "(none)" is what the recording wrapper logs when it gets no argument. Otherwise at most 255
// bytes of the text follow "/C ", so 300 letters give a line of 258.
std::string as_handed_over(std::string_view text) {
    if (text.empty()) return "(none)";
    return "/C " + std::string(text.substr(0, 255));
}

std::vector<std::string> handed_over(const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    lines.reserve(texts.size());
    for (const std::string& text : texts) {
        // Text with anything but blanks from index 255 on gets no line, so the result can be
        // shorter than texts. "dir" followed by 300 spaces stays and is only cut; 256 letters are
        // left out.
        if (text.size() > 255 && text.find_first_not_of(" \t", 255) != std::string::npos) continue;
        lines.push_back(as_handed_over(text));
    }
    return lines;
}

// A carriage return is what the Enter key sends.
void answer(PtySession& session, std::string_view line) {
    session.send(std::string(line) + "\r");
}

namespace {

int cells_of(std::string_view utf8) {
    // One cell per code point: every byte but the continuation bytes.
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char byte) {
        // "é" is the bytes C3 A9; A9 is a continuation byte, so it counts as one. This holds for
        // text whose code points each fill one cell.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// The cursor must be visible and stand right after the text: 5 cells from column 1 put it at
// column 6. The check for drawing or movement since the last keys keeps an old prompt, still on
// screen from before the last answer, from matching.
bool prompt_shows(const PtySession& session, int row, int column, std::string_view text) {
    const int width = cells_of(text);
    return session.cursor() == Position{row, column + width} && session.cursor_visible() &&
           (session.drawn_since_keys(row, column, width) || session.cursor_moved_since_keys()) &&
           session.text(row, column, width) == text;
}

// While ICANON or ECHO is on, the terminal driver still gathers lines or echoes keys itself, so an
// answer sent then could show up on the screen twice or be held back.
bool keyboard_is_the_tools(const PtySession& session) {
    const termios modes = session.terminal_modes();
    return (modes.c_lflag & (ICANON | ECHO)) == 0;
}

}  // namespace

// Only waits: it sends nothing and does not look at the terminal modes, so use answer_prompt()
// before typing.
bool wait_for_prompt(PtySession& session, int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout) {
    return session.wait_until([&] { return prompt_shows(session, row, column, text); }, timeout);
}

// When it returns false nothing has been sent.
bool answer_prompt(PtySession& session, int row, int column, std::string_view prompt,
                   std::string_view line, std::chrono::milliseconds timeout) {
    if (!session.wait_until(
            [&] {
                return prompt_shows(session, row, column, prompt) && keyboard_is_the_tools(session);
            },
            timeout)) {
        return false;
    }
    answer(session, line);
    return true;
}

// Answers each pause with Enter until the wanted prompt comes. pauses is added to, not reset, and
// keeps its count when the wait fails.
bool answer_prompt_after_pauses(PtySession& session, int row, int column, std::string_view prompt,
                                std::string_view line, int& pauses,
                                std::chrono::milliseconds timeout) {
    constexpr std::string_view kPressEnter = "Druk op Enter om verder te gaan";
    const auto pause_shows = [&] {
        const Position cursor = session.cursor();
        // The pause text may be on any row but must start at column 1; its 31 cells put the cursor
        // at column 32.
        return cursor.column == cells_of(kPressEnter) + 1 &&
               prompt_shows(session, cursor.row, 1, kPressEnter);
    };
    // One deadline covers all rounds, so a row of pauses does not stretch the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        bool paused = false;
        if (left <= std::chrono::milliseconds::zero() ||
            !session.wait_until(
                [&] {
                    // paused records which of the two conditions ended the wait, and is read after
                    // it.
                    paused = pause_shows();
                    return paused || (prompt_shows(session, row, column, prompt) &&
                                      keyboard_is_the_tools(session));
                },
                left)) {
            return false;
        }
        if (!paused) break;
        ++pauses;
        // Sends Enter alone. These keys also make the pause on screen old for prompt_shows(), so
        // it is not counted again unless there is new drawing or cursor movement.
        answer(session, "");
    }
    answer(session, line);
    return true;
}

// Finds the prompt's place from the cursor: at column 12, a prompt of 5 cells starts at column 7.
bool answer_prompt(PtySession& session, std::string_view prompt, std::string_view line,
                   std::chrono::milliseconds timeout) {
    const int width = cells_of(prompt);
    const auto here = [&] {
        const Position cursor = session.cursor();
        return Position{cursor.row, cursor.column - width};
    };
    if (!session.wait_until(
            [&] {
                const Position at = here();
                // A start before column 1 means the cursor is too far left for this prompt to fit.
                return at.column >= 1 && prompt_shows(session, at.row, at.column, prompt) &&
                       keyboard_is_the_tools(session);
            },
            timeout)) {
        return false;
    }
    answer(session, line);
    return true;
}

// Puts a mark just above the bottom row and a line feed on the bottom row. On 24 rows the mark
// goes from row 23 to row 22 if the whole screen scrolls.
bool whole_screen_scrolls(const PtySession& session) {
    const std::string bottom = std::to_string(session.rows());
    const std::string above = std::to_string(session.rows() - 1);
    // Within a region that ends above the bottom row, the line feed there
    // moves nothing.
    const PtySession::Replay replay =
        session.replay("\x1b[" + above + ";1H@\x1b[" + bottom + ";1H\n");
    return replay.glyph(session.rows() - 2, 1) == "@";
}

// On 80 columns "a" lands at row 1, column 80, and "b" at row 2, column 1 when lines wrap.
bool line_end_wraps(const PtySession& session) {
    // Two letters from the last column of the top row: the second lands on
    // the next row, or over the first when autowrap is off.
    const PtySession::Replay replay =
        session.replay("\x1b[1;" + std::to_string(session.columns()) + "Hab");
    return replay.glyph(2, 1) == "b";
}

// Rows count from 1 and the topmost match wins; 0 means not found. Text that runs over a row's end
// is not found.
int find_row(const PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return row;
    }
    return 0;
}

}  // namespace karvelon::pty
