/*
 * Makes a pipe whose write end a started program can inherit, and later reads back what has
 * arrived without waiting for more.
 */
#include "command/report_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace karvelon::command {

ReportPipe::ReportPipe() {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = errno;
        return;
    }
    read_end_.reset(fds[0]);
    write_end_.reset(fds[1]);
    // The interpreter inherits the write end; it marks it close-on-exec itself.
    fcntl(write_end_.get(), F_SETFD, 0);
}

std::string ReportPipe::drain() {
    std::string bytes;
    if (!read_end_.valid()) return bytes;
    // A read on an empty pipe would otherwise block as long as some process holds the write end.
    // Now it fails with EAGAIN, which ends the loop just as end of file does.
    fcntl(read_end_.get(), F_SETFL, O_NONBLOCK);
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(read_end_.get(), buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return bytes;
}

}  // namespace karvelon::command
