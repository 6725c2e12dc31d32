/*
 * Reports the message before exiting, since control does not come back from std::exit.
 */
#include "companions/unpackers/companion_exit.h"

#include <cstdlib>

#include "common/failure_pause.h"

namespace karvelon::unpackers {

void fail(std::string_view message, int status) {
    common::report_failure(message);
    std::exit(status);
}

}  // namespace karvelon::unpackers
