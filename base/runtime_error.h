#pragma once

#include <cstdint>

namespace karvelon {

// A failed operation. It ends the dialogue at once; the process entry reports
// the number and the counter of the statement in which it arose.
struct RuntimeError {
    int number;
    int statement_counter = 0;
};

}  // namespace karvelon
