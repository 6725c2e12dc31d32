#pragma once

#include <string>
#include <string_view>

#include "console/cell_model.h"
#include "console/key_decoder.h"

namespace karvelon::console {

// The keyboard line editor of one prompt, over the cell model only: what a
// key does to the answer line and to the screen. The console feeds it keys
// and draws what the model reports.
class LineEditor {
  public:
    static constexpr std::size_t kMaxLength = 255;

    // Writes the prompt and "? " with no fit check.
    LineEditor(CellModel& model, std::string_view prompt);

    // Returns true when the key was Enter: the line is complete.
    bool press(const Key& key);
    // The line end after Enter.
    void finish();
    const std::string& line() const { return line_; }

  private:
    void erase_last();

    CellModel& model_;
    std::string line_;
};

}  // namespace karvelon::console
