// The cell model against a real terminal emulator: random sequences of console
// operations go to a CellModel whose events drive a Renderer, whose bytes go
// to an in-process libvterm of the same size. After each sequence every cell
// the terminal shows must be the model's: glyph, colours and blink. A
// difference is a bug in the model or in the renderer; the failing sequence
// is shrunk before it is shown, so the message names the few operations that
// matter.
#include <gtest/gtest.h>

#include <vterm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "charset/cp437.h"
#include "console/cell_model.h"
#include "console/renderer.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/vterm_cell.h"

namespace karvelon::console {
namespace {

using pty::append_utf8;
using pty::colour_index;
using pty::terminal_colour;

struct Shape {
    const char* name;
    int rows;     // of the terminal
    int columns;  // of the terminal
    int width;    // W of the model
};

struct Operation {
    enum class Kind {
        clear,
        colours,
        move,
        text,
        bytes,
        newline,
        show_cursor,
        hide_cursor,
        command
    } kind;
    std::optional<int> first;   // foreground or row
    std::optional<int> second;  // background or column
    std::string text;
};

std::string escaped(std::string_view bytes) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out << c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[c >> 4] << kHex[c & 15];
        }
    }
    out << '"';
    return out.str();
}

std::string optional_text(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "-";
}

std::string describe(const Operation& op) {
    using Kind = Operation::Kind;
    switch (op.kind) {
        case Kind::clear:
            return "clear_screen()";
        case Kind::colours:
            return "set_colours(" + optional_text(op.first) + ", " + optional_text(op.second) + ")";
        case Kind::move:
            return "move_cursor(" + optional_text(op.first) + ", " + optional_text(op.second) + ")";
        case Kind::text:
            return "print_text(" + escaped(op.text) + ")";
        case Kind::bytes:
            return "write_bytes(" + escaped(op.text) + ")";
        case Kind::newline:
            return "print_newline()";
        case Kind::show_cursor:
            return "show_cursor()";
        case Kind::hide_cursor:
            return "hide_cursor()";
        case Kind::command:
            return "command that moves the cursor and sets colours " + escaped(op.text);
    }
    return "?";
}

std::string describe(const std::vector<Operation>& ops) {
    std::string out;
    for (const Operation& op : ops) out += "  " + describe(op) + "\n";
    return out;
}

struct VTermDeleter {
    void operator()(VTerm* vt) const { vterm_free(vt); }
};

// The model's events go to the renderer, as in the console; on the way this
// notes which cells were written rather than erased, because the terminal
// erases and scrolls in with only the background of its pen: an erased
// cell's foreground and blink are the terminal's, not the model's, and only
// written cells can be compared on them.
class WrittenCells final : public ScreenEvents {
  public:
    explicit WrittenCells(int width)
        : width_(width), written_(static_cast<std::size_t>(CellModel::kRows * width), false) {}
    void attach(Renderer& renderer) { renderer_ = &renderer; }
    bool written(int row, int column) const { return written_[index(row, column)]; }

    void cell_written(int row, int column) override {
        written_[index(row, column)] = true;
        renderer_->cell_written(row, column);
    }
    void window_scrolled() override {
        for (int row = 1; row < CellModel::kWindowRows; ++row) {
            for (int column = 1; column <= width_; ++column) {
                written_[index(row, column)] = written_[index(row + 1, column)];
            }
        }
        for (int column = 1; column <= width_; ++column) {
            written_[index(CellModel::kWindowRows, column)] = false;
        }
        renderer_->window_scrolled();
    }
    void screen_cleared() override {
        written_.assign(written_.size(), false);
        renderer_->screen_cleared();
    }
    void bell() override { renderer_->bell(); }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(column - 1);
    }
    int width_;
    Renderer* renderer_ = nullptr;
    std::vector<bool> written_;
};

// One model, one renderer, one terminal, driven the way the console drives
// them: each operation's output reaches the terminal before the next.
class Rig {
  public:
    explicit Rig(const Shape& shape)
        : shape_(shape),
          written_(shape.width),
          model_(shape.width, &written_),
          renderer_(model_, shape.rows, shape.columns),
          vt_(vterm_new(shape.rows, shape.columns)) {
        if (!vt_) throw std::runtime_error("vterm_new failed");
        written_.attach(renderer_);
        vterm_set_utf8(vt_.get(), 1);
        screen_ = vterm_obtain_screen(vt_.get());
        vterm_screen_set_callbacks(screen_, &kRigCallbacks, this);
        vterm_screen_reset(screen_, 1);
        // As at the console's start, then the dialogue's first clear.
        renderer_.hide_cursor();
        renderer_.set_scroll_region();
        model_.clear_screen();
        flush();
    }

    const CellModel& model() const { return model_; }
    // Bell bytes that have reached the terminal.
    int bells() const { return bells_; }

    void apply(const Operation& op) {
        using Kind = Operation::Kind;
        const int row = model_.row();
        const int column = model_.column();
        const unsigned char attribute = model_.attribute();
        try {
            switch (op.kind) {
                case Kind::clear:
                    model_.clear_screen();
                    break;
                case Kind::colours:
                    model_.set_colours(op.first, op.second);
                    break;
                case Kind::move:
                    model_.move_cursor(*op.first, *op.second);
                    break;
                case Kind::text:
                    model_.print_text(op.text);
                    break;
                case Kind::bytes:
                    model_.write_bytes(op.text);
                    break;
                case Kind::newline:
                    model_.print_newline();
                    break;
                case Kind::show_cursor:
                    renderer_.show_cursor();
                    break;
                case Kind::hide_cursor:
                    renderer_.hide_cursor();
                    break;
                case Kind::command:
                    // What the console does around a command; the command
                    // itself only moves the cursor and changes the pen, so
                    // that the screen stays the model's.
                    renderer_.reset_scroll_region();
                    renderer_.set_colours(model_.cell(model_.row(), model_.column()).attribute);
                    renderer_.show_cursor();
                    flush();
                    feed(op.text);
                    renderer_.terminal_taken_back();
                    break;
            }
        } catch (const RuntimeError& error) {
            // Out-of-range arguments; the model must have changed nothing.
            EXPECT_EQ(error.number, 5) << describe(op);
            EXPECT_EQ(model_.row(), row) << describe(op);
            EXPECT_EQ(model_.column(), column) << describe(op);
            EXPECT_EQ(model_.attribute(), attribute) << describe(op);
        }
        flush();
    }

    // The cells where the terminal differs from the model, described.
    std::vector<std::string> differences() const {
        std::vector<std::string> found;
        for (int row = 1; row <= shape_.rows; ++row) {
            for (int column = 1; column <= shape_.columns; ++column) {
                std::string problem = difference(row, column);
                if (!problem.empty()) found.push_back(problem);
            }
        }
        return found;
    }

    // Where the terminal's cursor stands once the renderer has placed it.
    VTermPos placed_cursor() {
        renderer_.place_cursor();
        flush();
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
        return pos;
    }

    // Bytes that reach the terminal behind the renderer's back.
    void feed(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  private:
    void flush() {
        if (renderer_.cursor_shown()) renderer_.place_cursor();
        feed(renderer_.take_output());
    }

    std::string difference(int row, int column) const {
        VTermScreenCell raw{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
        std::string glyph;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            append_utf8(glyph, raw.chars[i]);
        }
        if (glyph.empty()) glyph = " ";  // erased
        const int foreground = colour_index(raw.fg, true);
        const int background = colour_index(raw.bg, false);
        const bool blink = raw.attrs.blink != 0;

        std::string problem;
        if (row > CellModel::kRows || column > shape_.width) {
            // Beyond the model's W the console never draws.
            if (glyph != " ") problem = "terminal shows \"" + glyph + "\" outside the model";
        } else {
            const Cell& cell = model_.cell(row, column);
            const std::string_view want = charset::cp437_utf8(cell.character);
            const int want_foreground = terminal_colour(cell.attribute & 0x0F);
            const int want_background = terminal_colour((cell.attribute >> 4) & 0x07);
            const bool want_blink = (cell.attribute & 0x80) != 0;
            // A blank shows its background only, written or not.
            const bool compare_pen = written_.written(row, column) && glyph != " ";
            auto note = [&](const std::string& what, const auto& shown, const auto& wanted) {
                std::ostringstream out;
                out << what << " " << shown << ", model " << wanted << "; ";
                problem += out.str();
            };
            if (glyph != want) {
                note("glyph", "\"" + glyph + "\"",
                     "byte " + std::to_string(cell.character) + " \"" + std::string(want) + "\"");
            }
            if (background != want_background) note("background", background, want_background);
            if (compare_pen && foreground != want_foreground) {
                note("foreground", foreground, want_foreground);
            }
            if (compare_pen && blink != want_blink) note("blink", blink, want_blink);
        }
        if (problem.empty()) return problem;
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " + problem;
    }

    Shape shape_;
    WrittenCells written_;
    CellModel model_;
    Renderer renderer_;
    std::unique_ptr<VTerm, VTermDeleter> vt_;
    VTermScreen* screen_ = nullptr;  // owned by vt_
    int bells_ = 0;

    static int on_bell(void* user) {
        ++static_cast<Rig*>(user)->bells_;
        return 1;
    }
    static constexpr VTermScreenCallbacks kRigCallbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = nullptr,
        .bell = on_bell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
};

// Makes the operations of one sequence from a seed. The generator looks at
// the model as it goes, so that texts land exactly on the edges of the fit
// check and moves reach the last row and column often.
class SequenceMaker {
  public:
    SequenceMaker(std::uint32_t seed, int width) : random_(seed), width_(width) {}

    Operation next(const CellModel& model) {
        using Kind = Operation::Kind;
        switch (pick(20)) {
            case 0:
                return {Kind::clear, {}, {}, {}};
            case 1:
            case 2:
                return colours();
            case 3:
            case 4:
            case 5:
                return move();
            case 6:
            case 7:
            case 8:
            case 9:
                return {Kind::text, {}, {}, text(model)};
            case 10:
            case 11:
            case 12:
                return {Kind::bytes, {}, {}, text(model)};
            case 13:
            case 14:
                return {Kind::newline, {}, {}, {}};
            case 15:
                // A line end at the bottom: of the window, or from row 25.
                return {Kind::move, 24 + pick(2), 1 + pick(width_), {}};
            case 16:
                return {Kind::show_cursor, {}, {}, {}};
            case 17:
                return {Kind::hide_cursor, {}, {}, {}};
            case 18:
                return command();
            default:
                return {Kind::text, {}, {}, every_byte()};
        }
    }

  private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    Operation colours() {
        // Mostly valid; now and then one just outside, which must change nothing.
        auto value = [&](int last) -> std::optional<int> {
            if (pick(5) == 0) return std::nullopt;
            if (pick(12) == 0) return pick(2) == 0 ? -1 : last + 1;
            return pick(last + 1);
        };
        std::optional<int> foreground = value(31);
        std::optional<int> background = value(15);
        return {Operation::Kind::colours, foreground, background, {}};
    }

    Operation move() {
        auto coordinate = [&](int last) {
            switch (pick(8)) {
                case 0:
                    return last;
                case 1:
                    return 1;
                case 2:
                    return last - 1;
                case 3:
                    return pick(16) == 0 ? last + 1 : 1 + pick(last);
                default:
                    return 1 + pick(last);
            }
        };
        const int row = coordinate(CellModel::kRows);
        const int column = coordinate(width_);
        return {Operation::Kind::move, row, column, {}};
    }

    std::string text(const CellModel& model) {
        const int room = width_ - (model.column() - 1);
        int length = 0;
        switch (pick(6)) {
            case 0:
                length = room;  // fits exactly
                break;
            case 1:
                length = room + 1;  // one too many
                break;
            case 2:
                length = 1 + pick(3 * width_);
                break;
            default:
                length = pick(12);
                break;
        }
        std::string bytes;
        const int mix = pick(3);
        for (int i = 0; i < length; ++i) bytes += one_byte(mix);
        return bytes;
    }

    char one_byte(int mix) {
        static constexpr unsigned char kControls[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
        // 0: any byte; 1: printable with now and then a control; 2: mostly controls.
        const int control_odds = mix == 0 ? 0 : (mix == 1 ? 10 : 2);
        if (control_odds != 0 && pick(control_odds) == 0) {
            // Form feed clears everything; keep it rare so that screens fill up.
            unsigned char c = kControls[pick(10)];
            if (c == 12 && pick(8) != 0) c = 9;
            return static_cast<char>(c);
        }
        if (mix == 0) {
            unsigned char c = static_cast<unsigned char>(pick(256));
            if (c == 12 && pick(8) != 0) c = 'F';
            return static_cast<char>(c);
        }
        return static_cast<char>(32 + pick(95));
    }

    // All 256 byte values, starting anywhere, form feed left out.
    std::string every_byte() {
        std::string bytes;
        const int start = pick(256);
        for (int i = 0; i < 256; ++i) {
            const auto c = static_cast<unsigned char>((start + i) % 256);
            if (c != 12) bytes += static_cast<char>(c);
        }
        return bytes;
    }

    Operation command() {
        // A command leaves the cursor anywhere, with any colours, in pending
        // wrap at the right edge, or with the scroll region reset.
        std::string bytes =
            "\x1b[" + std::to_string(1 + pick(25)) + ";" + std::to_string(1 + pick(80)) + "H";
        static constexpr const char* kPens[] = {"\x1b[1;31;44m", "\x1b[7m", "\x1b[0m",
                                                "\x1b[5;96;45m", "\x1b[38;5;200m"};
        bytes += kPens[pick(5)];
        if (pick(4) == 0) bytes += "\x1b[r";
        return {Operation::Kind::command, {}, {}, bytes};
    }

    std::mt19937 random_;
    int width_;
};

struct Outcome {
    std::vector<std::string> differences;
    std::string cursor_problem;
    bool failed() const { return !differences.empty() || !cursor_problem.empty(); }
};

Outcome outcome_of(Rig& rig, const Shape& shape) {
    Outcome outcome{rig.differences(), {}};
    const CellModel& model = rig.model();
    if (model.row() <= shape.rows && model.column() <= shape.columns) {
        const VTermPos at = rig.placed_cursor();
        if (at.row + 1 != model.row() || at.col + 1 != model.column()) {
            outcome.cursor_problem = "cursor placed at row " + std::to_string(at.row + 1) +
                                     " column " + std::to_string(at.col + 1) +
                                     ", output position row " + std::to_string(model.row()) +
                                     " column " + std::to_string(model.column());
        }
    }
    return outcome;
}

Outcome run(const Shape& shape, const std::vector<Operation>& ops) {
    Rig rig(shape);
    for (const Operation& op : ops) rig.apply(op);
    return outcome_of(rig, shape);
}

// Drops every operation, and every byte of a text, that the failure does not need.
std::vector<Operation> shrink(const Shape& shape, std::vector<Operation> ops) {
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (std::size_t i = ops.size(); i-- > 0;) {
            std::vector<Operation> fewer = ops;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            if (run(shape, fewer).failed()) {
                ops = std::move(fewer);
                dropped = true;
            }
        }
        for (std::size_t i = 0; i < ops.size(); ++i) {
            // A command's bytes stay whole: cut short, they would draw.
            if (ops[i].kind == Operation::Kind::command) continue;
            for (std::size_t at = ops[i].text.size(); at-- > 0;) {
                std::vector<Operation> shorter = ops;
                shorter[i].text.erase(at, 1);
                if (run(shape, shorter).failed()) {
                    ops = std::move(shorter);
                    dropped = true;
                }
            }
        }
    }
    return ops;
}

std::string report(const Shape& shape, std::uint32_t seed, const std::vector<Operation>& ops) {
    const std::vector<Operation> shortest = shrink(shape, ops);
    const Outcome outcome = run(shape, shortest);
    std::string text = "seed " + std::to_string(seed) + ", shortest failing sequence (after " +
                       "the start and a clear_screen):\n" + describe(shortest);
    if (!outcome.cursor_problem.empty()) text += outcome.cursor_problem + "\n";
    for (std::size_t i = 0; i < outcome.differences.size() && i < 8; ++i) {
        text += outcome.differences[i] + "\n";
    }
    return text;
}

class ModelVsTerminal : public ::testing::TestWithParam<Shape> {};

constexpr int kSequences = 800;

TEST_P(ModelVsTerminal, EveryCellAndTheCursorAgreeAfterRandomSequences) {
    const Shape& shape = GetParam();
    int failures = 0;
    for (std::uint32_t seed = 1; seed <= kSequences && failures < 3; ++seed) {
        SequenceMaker maker(seed, shape.width);
        Rig rig(shape);
        std::vector<Operation> ops;
        const int length = 5 + static_cast<int>(seed % 40);
        for (int i = 0; i < length; ++i) {
            ops.push_back(maker.next(rig.model()));
            rig.apply(ops.back());
        }
        if (outcome_of(rig, shape).failed()) {
            ++failures;
            ADD_FAILURE() << report(shape, seed, ops);
        }
    }
}

// The comparison itself must see a cell drawn behind the renderer's back,
// down to its colour alone.
TEST_P(ModelVsTerminal, ComparisonSeesACellTheModelDoesNotHold) {
    const Shape& shape = GetParam();
    struct Case {
        const char* what;
        const char* bytes;
    };
    const Case cases[] = {
        {"another glyph", "\x1b[0;37;40m\x1b[3;5HY"},
        {"a blank for the glyph", "\x1b[0;37;40m\x1b[3;5H "},
        {"another foreground", "\x1b[0;31;40m\x1b[3;5HX"},
        {"blinking", "\x1b[0;5;37;40m\x1b[3;5HX"},
        {"another background", "\x1b[0;37;44m\x1b[3;5HX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(shape);
        rig.apply({Operation::Kind::text, {}, {}, "    "});  // row 1 written in 7 on 0
        rig.apply({Operation::Kind::move, 3, 1, {}});
        rig.apply({Operation::Kind::text, {}, {}, "    X"});
        ASSERT_TRUE(rig.differences().empty());
        rig.feed(c.bytes);
        const auto found = rig.differences();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0].starts_with("row 3 column 5:")) << found[0];
    }
    // A blank's foreground and blink cannot be seen, so they are not compared;
    // its background is.
    Rig rig(shape);
    rig.apply({Operation::Kind::text, {}, {}, "    "});
    rig.feed("\x1b[0;5;31;40m\x1b[1;2H ");
    EXPECT_TRUE(rig.differences().empty());
    rig.feed("\x1b[0;37;44m\x1b[1;3H ");
    const auto found = rig.differences();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].starts_with("row 1 column 3:")) << found[0];
}

// The bell byte sounds at the terminal and leaves every cell and the cursor
// as they were.
TEST_P(ModelVsTerminal, TheBellByteRingsAndMovesNothing) {
    Rig rig(GetParam());
    rig.apply({Operation::Kind::move, 3, 5, {}});
    rig.apply({Operation::Kind::text, {}, {}, "ab"});
    const VTermPos before = rig.placed_cursor();
    ASSERT_EQ(rig.bells(), 0);
    rig.apply({Operation::Kind::bytes, {}, {}, "\a"});
    EXPECT_EQ(rig.bells(), 1);
    rig.apply({Operation::Kind::text, {}, {}, "c\ad"});
    EXPECT_EQ(rig.bells(), 2);
    EXPECT_TRUE(rig.differences().empty());
    const VTermPos after = rig.placed_cursor();
    EXPECT_EQ(after.row, before.row);
    EXPECT_EQ(after.col, before.col + 2);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ModelVsTerminal,
                         ::testing::Values(Shape{"Rows25Columns80", 25, 80, 80},
                                           Shape{"Rows24Columns80", 24, 80, 80},
                                           Shape{"Rows25Columns80Width40", 25, 80, 40},
                                           Shape{"Rows25Columns40", 25, 40, 40},
                                           Shape{"Rows30Columns100", 30, 100, 80}),
                         [](const ::testing::TestParamInfo<Shape>& shape_info) {
                             return std::string(shape_info.param.name);
                         });

}  // namespace
}  // namespace karvelon::console
