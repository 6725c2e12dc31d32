#include "console/line_input.h"

namespace karvelon::console {

LineEditor::LineEditor(CellModel& model, std::string_view prompt) : model_(model) {
    model_.write_bytes(prompt);
    model_.write_bytes("? ");
}

bool LineEditor::press(const Key& key) {
    switch (key.kind) {
        case KeyKind::printable:
            if (line_.size() < kMaxLength) {
                line_ += key.character;
                model_.write_bytes(std::string_view(&key.character, 1));
            }
            return false;
        case KeyKind::erase:
            if (!line_.empty()) erase_last();
            return false;
        case KeyKind::erase_all:
            while (!line_.empty()) erase_last();
            return false;
        case KeyKind::enter:
            return true;
        case KeyKind::ignored:
            return false;
    }
    return false;
}

void LineEditor::erase_last() {
    line_.pop_back();
    // Left, a blank, left again: from column 1 this reaches back to the
    // last column of the row above and never scrolls.
    model_.write_bytes("\x1d \x1d");
}

void LineEditor::finish() {
    model_.print_newline();
}

}  // namespace karvelon::console
