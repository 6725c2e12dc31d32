// The cell model under any sequence of console operations, with any
// arguments and any bytes. A second copy of the screen is kept from the
// model's events alone, as the renderer keeps the terminal: after every
// operation it must equal the model, and every scroll must leave row 25 as
// it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "console/cell_model.h"
#include "fuzz/fuzz_check.h"

using karvelon::RuntimeError;
using karvelon::console::Cell;
using karvelon::console::CellModel;
using karvelon::console::ScreenEvents;
using karvelon::fuzz::check;

namespace {

constexpr int kRows = CellModel::kRows;

// The second copy of the screen. It changes only inside the event calls, so a model that alters a
// cell without raising an event, or raises the wrong one, differs from it at the next
// check_same_as_model.
class EventScreen final : public ScreenEvents {
  public:
    explicit EventScreen(int width)
        : width_(width), cells_(static_cast<std::size_t>(kRows * width)) {}

    // The model is built with a pointer to this screen, so the link back can only be made
    // afterwards. Events that read the model need it set.
    void attach(const CellModel& model) { model_ = &model; }

    void cell_written(int row, int column) override {
        check(row >= 1 && row <= kRows && column >= 1 && column <= width_,
              "a written cell is on the screen");
        // The cell is read back from the model during the event, so the model has to store it
        // before raising the event.
        at(row, column) = model_->cell(row, column);
    }

    // The last row is compared at the moment of the scroll, since the copy below never touches it
    // and a later write could hide the damage.
    void window_scrolled() override {
        for (int column = 1; column <= width_; ++column) {
            check(model_->cell(kRows, column) == at(kRows, column), "a scroll leaves row 25 alone");
        }
        const auto row = static_cast<std::ptrdiff_t>(width_);
        const auto first = cells_.begin();
        // Rows 2 to kWindowRows move up by one. The target starts before the source, so copying
        // front to back is right although the ranges overlap.
        std::copy(first + row, first + CellModel::kWindowRows * row, first);
        std::fill(first + (CellModel::kWindowRows - 1) * row, first + CellModel::kWindowRows * row,
                  Cell{' ', model_->attribute()});
    }

    void screen_cleared() override {
        // A clear covers the last row too, unlike a scroll, and takes the attribute in force when
        // the event is raised.
        std::fill(cells_.begin(), cells_.end(), Cell{' ', model_->attribute()});
    }

    void bell() override {}

    void check_same_as_model() const {
        // The model's cells are stored row after row from row 1, column 1.
        check(std::equal(cells_.begin(), cells_.end(), &model_->cell(1, 1)),
              "the events describe every change of the screen");
    }

  private:
    // Rows and columns count from 1: at width 40, row 2, column 1 is index 40.
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(column - 1);
    }
    Cell& at(int row, int column) { return cells_[index(row, column)]; }

    int width_;
    const CellModel* model_ = nullptr;
    std::vector<Cell> cells_;
};

// The 16-bit range reaches far outside what the model accepts, negative numbers included, so
// refusals are exercised as well as valid calls.
std::optional<int> maybe_argument(FuzzedDataProvider& provider) {
    if (!provider.ConsumeBool()) return std::nullopt;
    return provider.ConsumeIntegral<std::int16_t>();
}

void set_colours(CellModel& model, FuzzedDataProvider& provider) {
    const auto foreground = maybe_argument(provider);
    const auto background = maybe_argument(provider);
    const unsigned char before = model.attribute();
    // An absent argument counts as valid. Foreground 31 with background 16 must be refused as a
    // whole: the check in the handler fails if the foreground was applied before the background
    // was found bad.
    const bool valid = (!foreground || (*foreground >= 0 && *foreground <= 31)) &&
                       (!background || (*background >= 0 && *background <= 15));
    try {
        model.set_colours(foreground, background);
        check(valid, "set_colours accepts only 0..31 and 0..15");
        if (!foreground && !background)
            check(model.attribute() == before, "no argument, no change");
    } catch (const RuntimeError& error) {
        check(!valid && error.number == 5, "set_colours refuses with error 5 only");
        check(model.attribute() == before, "a refused set_colours changes nothing");
    }
}

// Works out beforehand whether the target is on the screen, then holds the model to that answer
// both ways. At width 40, column 41 must be refused with the old position kept, while column 40 of
// any row must be reached exactly.
void move_cursor(CellModel& model, FuzzedDataProvider& provider) {
    const int row = provider.ConsumeIntegral<std::int16_t>();
    const int column = provider.ConsumeIntegral<std::int16_t>();
    const int row_before = model.row();
    const int column_before = model.column();
    const bool valid = row >= 1 && row <= kRows && column >= 1 && column <= model.width();
    try {
        model.move_cursor(row, column);
        check(valid, "move_cursor accepts only the screen");
        check(model.row() == row && model.column() == column, "move_cursor goes where asked");
    } catch (const RuntimeError& error) {
        check(!valid && error.number == 5, "move_cursor refuses with error 5 only");
        check(model.row() == row_before && model.column() == column_before,
              "a refused move_cursor leaves the position");
    }
}

// 200 bytes fill five rows at width 40 and two and a half at width 80; near the end of the input
// the text comes out shorter than asked.
std::string some_bytes(FuzzedDataProvider& provider) {
    // Up to a few rows' worth, so that texts longer than W come up often.
    return provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange<std::size_t>(0, 200));
}

}  // namespace

// The first choice taken from the input is the width; the rest is read as a series of operations
// with their arguments. Each round uses up at least one byte, so the loop ends with the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const int width = provider.ConsumeBool() ? 40 : 80;
    EventScreen shown(width);
    CellModel model(width, &shown);
    shown.attach(model);
    // The copy still holds default-built cells here, so a new model has to start out with the
    // same.
    shown.check_same_as_model();

    // The whole screen is compared now and then, and before anything that
    // clears it: a clear would hide what went wrong before it.
    for (int operation = 1; provider.remaining_bytes() > 0; ++operation) {
        if (operation % 16 == 0) shown.check_same_as_model();
        const int kind = provider.ConsumeIntegralInRange(0, 6);
        switch (kind) {
            case 0:
                shown.check_same_as_model();
                model.clear_screen();
                check(model.row() == 1 && model.column() == 1, "a clear homes the position");
                break;
            case 1:
                set_colours(model, provider);
                break;
            case 2:
                move_cursor(model, provider);
                break;
            case 3:
            case 4: {
                const std::string bytes = some_bytes(provider);
                // A form feed among the bytes clears the screen, so the comparison has to come
                // first here too.
                if (bytes.find('\f') != std::string::npos) shown.check_same_as_model();
                if (kind == 3) {
                    model.print_text(bytes);
                } else {
                    model.write_bytes(bytes);
                }
                break;
            }
            case 5:
                model.print_newline();
                // An earlier move_cursor may have left the position on the last row, below the
                // window; a line end has to bring it back inside.
                check(model.column() == 1 && model.row() <= CellModel::kWindowRows,
                      "a line end goes to column 1 inside the window");
                break;
            default:
                // No refusal is caught here: place_at_start has to take any two ints, and the
                // checks after the switch demand that it still lands on the screen.
                model.place_at_start(provider.ConsumeIntegral<int>(),
                                     provider.ConsumeIntegral<int>());
                break;
        }
        check(model.row() >= 1 && model.row() <= kRows, "the row stays on the screen");
        check(model.column() >= 1 && model.column() <= width, "the column never stays beyond W");
    }
    // Covers the operations since the last sixteenth round, which no other comparison may have
    // seen.
    shown.check_same_as_model();
    return 0;
}
