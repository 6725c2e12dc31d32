/*
 * Ends the tool: the terminal is given back, then the last directory is handed on, then the
 * process exits.
 */
#include "support/ending.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon {

void hand_on_directory() {
    const char* file = std::getenv(kDirectoryFileVariable);
    if (!file || !*file) return;
    std::string directory(4096, '\0');
    // ERANGE means the buffer is too small, so it doubles, 4096 to 8192 and on; any other error
    // leaves the file untouched.
    while (!getcwd(directory.data(), directory.size())) {
        if (errno != ERANGE) return;
        directory.resize(directory.size() * 2);
    }
    directory.resize(directory.find('\0'));
    directory += '\n';
    const os::UniqueFd fd(::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) return;
    // The tool is ending: a failed write leaves the caller in its own directory.
    [[maybe_unused]] const int error = os::write_all(fd.get(), directory);
}

void end_program(console::Console& console) {
    // Called explicitly because std::exit does not destroy the callers' local objects.
    console.end();
    hand_on_directory();
    std::exit(0);
}

}  // namespace karvelon
