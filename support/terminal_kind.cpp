/*
 * Judges by name alone: null, empty and "dumb" fail, every other value passes.
 */
#include "support/terminal_kind.h"

namespace karvelon::startup {

bool terminal_can_show_screen(const char* term) {
    if (term == nullptr) return false;
    const std::string_view name = term;
    return !name.empty() && name != "dumb";
}

}  // namespace karvelon::startup
