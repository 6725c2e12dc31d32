#pragma once

#include <string>

namespace karvelon::console {
class Console;
}

namespace karvelon {

// A number as the report writes it: a sign character (a space when not
// negative), the digits, and one space.
std::string number_form(long value);

// "Error", the number, " at pgm-ctr:", the counter, in light grey on black on
// the row below; then the ending. Does not return.
[[noreturn]] void stop_with_error(console::Console& console, int error_number,
                                  int statement_counter);

}  // namespace karvelon
