#include "support/ending.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/console.h"

namespace karvelon {

void hand_on_directory() {
    const char* file = std::getenv(kDirectoryFileVariable);
    if (!file || !*file) return;
    std::string directory(4096, '\0');
    while (!getcwd(directory.data(), directory.size())) {
        if (errno != ERANGE) return;
        directory.resize(directory.size() * 2);
    }
    directory.resize(directory.find('\0'));
    directory += '\n';
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, directory.data(), directory.size());
    ::close(fd);
}

void end_program(console::Console& console) {
    console.end();
    hand_on_directory();
    std::exit(0);
}

}  // namespace karvelon
