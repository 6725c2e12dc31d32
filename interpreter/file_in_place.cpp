#include "interpreter/file_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/held_signals.h"

namespace karvelon::interpreter {

int put_in_place(int fd, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string temporary = path.substr(0, slash + 1) + ".karvelon-" +
                                  std::to_string(::getpid()) + "-" + path.substr(slash + 1);
    const std::string by_name = "/proc/self/fd/" + std::to_string(fd);
    const os::HeldSignals held;
    if (::linkat(AT_FDCWD, by_name.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return errno;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

}  // namespace karvelon::interpreter
