/*
 * The message goes out before std::exit, which ends the process without returning here.
 */
#include "companions/unpackers/companion_exit.h"

#include "companions/common/failure_pause.h"

#include <cstdlib>

namespace karvelon::unpackers {

void fail(std::string_view message, int status) {
    companions::report_failure(message);
    std::exit(status);
}

}  // namespace karvelon::unpackers
