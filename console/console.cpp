#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "base/runtime_error.h"
#include "charset/glyph_set.h"
#include "console/answer_fields.h"
#include "console/cell_model.h"
#include "console/key_decoder.h"
#include "console/line_input.h"
#include "console/renderer.h"
#include "console/signals.h"
#include "console/terminal.h"

namespace karvelon::console {

namespace {
// A terminal that does not answer the position query within this time is
// taken to have its cursor at the top left.
constexpr int kCursorQueryMs = 250;
constexpr int kNarrowWidth = 40;
constexpr int kFullWidth = 80;
}  // namespace

struct Console::State {
    State(Terminal t, int width, TerminalSize size)
        : terminal(std::move(t)),
          glyphs(charset::detect_terminal_charset()),
          model(width, &renderer),
          renderer(model, size.rows, size.columns, &glyphs),
          signals(terminal.fd(), terminal.modes_at_start(),
                  raw_modes_from(terminal.modes_at_start())) {}

    Terminal terminal;
    charset::GlyphSet glyphs;
    CellModel model;
    Renderer renderer;
    SignalWatch signals;
    std::string input;  // keys read but not yet used
    // The start position is asked for at once but waited for only when some
    // output depends on it: the first clear of the screen makes it moot.
    bool start_position_known = false;
    bool cursor_report_due = true;
    std::chrono::steady_clock::time_point cursor_asked;
    // Given back at the ending; a terminal that cannot say is taken to show it.
    bool cursor_shown_at_start = true;
    // A command has the terminal, in its own modes.
    bool handed_over = false;
    bool ended = false;

    // The answer about the cursor's visibility comes before the position
    // report, so it is in the buffer by the time that report is.
    void take_visibility_answer() {
        if (const auto shown = take_cursor_visibility_report(input)) {
            cursor_shown_at_start = *shown;
            signals.set_cursor_shown_at_start(*shown);
        }
    }

    // The keys one at a time for the tool, or the terminal's modes as found
    // for a command or the shell; the signal handlers must know which.
    void keys_to_tool() {
        terminal.enter_raw_mode();
        signals.set_raw_active(true);
    }
    void keys_as_found() {
        signals.set_raw_active(false);
        terminal.restore_modes();
    }

    // Left in the queue, the terminal's answer to the start-up position
    // question would reach the shell as typed keys; when the keys typed
    // ahead ended the run before it came, it is taken in here, waiting no
    // longer than the question would have been waited for at start.
    void take_late_cursor_report() {
        if (!cursor_report_due) return;
        cursor_report_due = false;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - cursor_asked)
                                .count();
        const auto left = std::max<std::int64_t>(0, kCursorQueryMs - waited);
        try {
            if (take_cursor_report(input)) return take_visibility_answer();
            while (terminal.read_some(input, 0, -1)) {
                if (take_cursor_report(input)) return take_visibility_answer();
            }
            terminal.await_cursor(input, static_cast<int>(left));
            take_visibility_answer();
        } catch (const TerminalGone&) {
            // Nothing can reach a shell on a terminal that is gone.
        }
    }
};

std::unique_ptr<Console> Console::open() {
    auto terminal = Terminal::open();
    if (!terminal) return nullptr;
    const TerminalSize size = terminal->size();
    const int width = size.columns < kFullWidth ? kNarrowWidth : kFullWidth;
    auto state = std::make_unique<State>(std::move(*terminal), width, size);
    state->keys_to_tool();
    state->renderer.hide_cursor();
    state->renderer.enable_line_drawing();
    state->renderer.set_scroll_region();
    // One write for the set-up: the question goes first, so that it is
    // answered where the cursor stood before anything moved it.
    // A DOS terminal program may show a question it does not know as text.
    const bool ask_visibility = state->glyphs.encoding() != charset::Encoding::cp437;
    state->terminal.request_cursor(state->renderer.take_output(), ask_visibility);
    state->cursor_asked = std::chrono::steady_clock::now();
    std::unique_ptr<Console> console(new Console(std::move(state)));
    console->flush();
    return console;
}

Console::Console(std::unique_ptr<State> state) : state_(std::move(state)) {}

Console::~Console() {
    end();
}

const CellModel& Console::model() const {
    return state_->model;
}

void Console::settle_start_position() {
    auto& s = *state_;
    if (s.start_position_known) return;
    s.start_position_known = true;
    if (!s.cursor_report_due) return;
    s.cursor_report_due = false;
    if (const auto at = s.terminal.await_cursor(s.input, kCursorQueryMs)) {
        s.model.place_at_start(at->row, at->column);
    }
    s.take_visibility_answer();
}

void Console::start_position_replaced() {
    state_->start_position_known = true;
}

void Console::flush() {
    auto& s = *state_;
    // After a stop the shell has used the terminal: nothing on it is known.
    if (s.signals.take_continued()) s.renderer.redraw();
    if (s.renderer.cursor_shown()) s.renderer.place_cursor();
    s.terminal.write_all(s.renderer.take_output());
}

void Console::clear_screen() {
    start_position_replaced();
    state_->model.clear_screen();
    flush();
}

void Console::set_colours(std::optional<int> foreground, std::optional<int> background) {
    state_->model.set_colours(foreground, background);
}

void Console::move_cursor(int row, int column) {
    state_->model.move_cursor(row, column);
    start_position_replaced();
    flush();
}

void Console::print_text(std::string_view text) {
    settle_start_position();
    state_->model.print_text(text);
    flush();
}

void Console::print_newline() {
    settle_start_position();
    state_->model.print_newline();
    flush();
}

void Console::write_bytes(std::string_view bytes) {
    settle_start_position();
    state_->model.write_bytes(bytes);
    flush();
}

void Console::show_cursor() {
    settle_start_position();
    state_->renderer.show_cursor();
    flush();
}

void Console::hide_cursor() {
    settle_start_position();
    state_->renderer.hide_cursor();
    flush();
}

void Console::check_for_end() const {
    if (auto signal = state_->signals.end_signal()) throw EndSignal{*signal};
}

std::string Console::read_answer_line(std::string_view prompt) {
    settle_start_position();
    auto& s = *state_;
    const int rest_of_key_ms = key_rest_wait_ms(s.terminal.line_speed());
    // When the bytes of a key begun are taken as they are; max: no key begun.
    constexpr auto kNoKeyBegun = std::chrono::steady_clock::time_point::max();
    auto rest_due = kNoKeyBegun;
    LineEditor editor(s.model, prompt);
    const bool was_hidden = !s.renderer.cursor_shown();
    if (was_hidden) s.renderer.show_cursor();
    flush();
    bool complete = false;
    while (!complete) {
        resume_if_continued();
        check_for_end();
        // Late answers to the start-up questions are no keys.
        if (s.cursor_report_due) {
            s.take_visibility_answer();
            if (take_cursor_report(s.input)) s.cursor_report_due = false;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(s.input.data());
        DecodedKey decoded = decode_key(std::span(bytes, s.input.size()), true);
        if (!decoded.key) {
            using clock = std::chrono::steady_clock;
            const bool partial = !s.input.empty();
            int wait_ms = -1;
            if (partial) {
                // Counted from the last byte that came: a key's bytes may come apart.
                if (rest_due == kNoKeyBegun) {
                    rest_due = clock::now() + std::chrono::milliseconds(rest_of_key_ms);
                }
                wait_ms = static_cast<int>(std::max<std::int64_t>(
                    0,
                    std::chrono::ceil<std::chrono::milliseconds>(rest_due - clock::now()).count()));
            }
            if (s.terminal.read_some(s.input, wait_ms, s.signals.wake_fd())) {
                rest_due = kNoKeyBegun;
                continue;
            }
            // A signal's wake-up decides nothing: only the whole wait does.
            if (!partial || clock::now() < rest_due) continue;
            bytes = reinterpret_cast<const unsigned char*>(s.input.data());
            decoded = decode_key(std::span(bytes, s.input.size()), false);
            if (!decoded.key) continue;
        }
        rest_due = kNoKeyBegun;
        s.input.erase(0, decoded.consumed);
        complete = editor.press(*decoded.key);
        if (!complete) flush();
    }
    if (was_hidden) s.renderer.hide_cursor();
    editor.finish();
    flush();
    return editor.line();
}

std::string Console::read_text_answer(std::string_view prompt) {
    AnswerLine line(read_answer_line(prompt));
    return line.take_text_field();
}

std::int16_t Console::read_number_answer(std::string_view prompt) {
    AnswerLine line(read_answer_line(prompt));
    const auto choice = to_choice_number(line.take_number_field());
    if (!choice) throw RuntimeError{6};
    return *choice;
}

void Console::hand_over() {
    settle_start_position();
    auto& s = *state_;
    const Cell& here = s.model.cell(s.model.row(), s.model.column());
    s.renderer.reset_scroll_region();
    s.renderer.set_colours(here.attribute);
    s.renderer.show_cursor();
    flush();
    s.keys_as_found();
    s.handed_over = true;
}

void Console::resume_if_continued() {
    auto& s = *state_;
    if (!s.handed_over) {
        flush();
        return;
    }
    if (!s.signals.take_continued()) return;
    // What the command wrote is not known: the screen is the model's again,
    // with the cursor shown at the output position as the command got it.
    s.renderer.redraw();
    s.renderer.set_colours(s.model.cell(s.model.row(), s.model.column()).attribute);
    s.renderer.place_cursor();
    s.terminal.write_unprocessed(s.renderer.take_output());
}

void Console::take_back(bool modes_may_have_changed) {
    auto& s = *state_;
    s.handed_over = false;
    s.keys_to_tool();
    s.renderer.terminal_taken_back(modes_may_have_changed);
    flush();
}

int Console::tty_fd() const {
    return state_->terminal.fd();
}
int Console::wake_fd() const {
    return state_->signals.wake_fd();
}
std::optional<int> Console::end_signal() const {
    return state_->signals.end_signal();
}

void Console::end() {
    auto& s = *state_;
    if (s.ended) return;
    settle_start_position();
    s.ended = true;
    // First, so that the cursor's visibility at start is known.
    s.take_late_cursor_report();
    s.renderer.reset_scroll_region();
    s.renderer.reset_colours();
    s.renderer.place_cursor();
    if (s.cursor_shown_at_start) {
        s.renderer.show_cursor();
    } else if (s.renderer.cursor_shown()) {
        s.renderer.hide_cursor();
    }
    s.terminal.write_all(s.renderer.take_output());
    s.keys_as_found();
}

}  // namespace karvelon::console
