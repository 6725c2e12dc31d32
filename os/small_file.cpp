/*
 * Reads the start of a file into memory that the caller owns.
 */
#include "os/small_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/unique_fd.h"

namespace karvelon::os {

std::string_view read_small_file(const char* path, std::span<char> buffer) {
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {};
    ssize_t n = 0;
    do {
        n = ::read(fd.get(), buffer.data(), buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return {};
    // The view points into buffer, which must outlive it; longer content is cut off.
    return {buffer.data(), static_cast<std::size_t>(n)};
}

}  // namespace karvelon::os
