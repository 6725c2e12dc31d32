/*
 * Formats and shows a fatal error, then ends the program.
 */
#include "support/error_report.h"

#include "console/console.h"
#include "support/ending.h"

namespace karvelon {

std::string number_form(long value) {
    std::string text = value < 0 ? "-" : " ";
    // Negated as unsigned because the lowest long has no positive counterpart; -5 gives "-5 ".
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    text += std::to_string(magnitude);
    text += ' ';
    return text;
}

void stop_with_error(console::Console& console, int error_number, int statement_counter) {
    console.set_colours(7, 0);
    console.print_newline();
    console.write_bytes("Error");
    console.write_bytes(number_form(error_number));
    // number_form brings its own spaces, so error 14 shows two before "at".
    console.write_bytes(" at pgm-ctr:");
    console.write_bytes(number_form(statement_counter));
    end_program(console);
}

}  // namespace karvelon
