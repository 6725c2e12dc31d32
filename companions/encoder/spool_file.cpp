/*
 * Appends texts to one nameless file and reads them back by position. open() has to succeed first,
 * and the caller keeps each text's position and size, as neither is recorded here.
 */
#include "companions/encoder/spool_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/write_all.h"

namespace karvelon::encoder {

int SpoolFile::open() {
    for (const char* dir : {".", "/tmp"}) {
        fd_ = os::UniqueFd(::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd_.get() >= 0) return 0;
    }
    // No unnamed files anywhere: a name given up at once.
    char name[] = "/tmp/karvelon-7plus-XXXXXX";
    fd_ = os::UniqueFd(::mkostemp(name, O_CLOEXEC));
    if (fd_.get() < 0) return errno;
    ::unlink(name);
    return 0;
}

std::uint64_t SpoolFile::keep(std::string_view text) {
    const std::uint64_t at = end_;
    // After a first failure nothing more is written and fetch() returns that error, since later
    // positions would no longer match.
    if (error_ == 0) error_ = os::write_all(fd_.get(), text);
    end_ += text.size();
    return at;
}

int SpoolFile::fetch(std::uint64_t at, std::size_t size, std::string& text) const {
    if (error_ != 0) return error_;
    text.resize(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n =
            ::pread(fd_.get(), text.data() + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes means the range runs past the end; EIO stops an endless loop.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace karvelon::encoder
