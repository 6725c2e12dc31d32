#include "companions/unpackers/companion_exit.h"

#include <cstdlib>
#include <iostream>

namespace karvelon::unpackers {

void fail(std::string_view message, int status) {
    std::cerr << message << '\n' << std::flush;
    std::exit(status);
}

}  // namespace karvelon::unpackers
