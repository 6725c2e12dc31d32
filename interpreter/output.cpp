#include "interpreter/output.h"

#include <unistd.h>

#include <cerrno>

namespace karvelon::interpreter {

namespace {

constexpr std::size_t kFlushAt = std::size_t{16} * 1024;

}  // namespace

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void Output::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) flush();
}

void Output::line(std::string_view text) {
    buffer_.append(text);
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlushAt) flush();
}

void Output::error(std::string_view text) {
    flush();
    std::string message(text);
    message.push_back('\n');
    write_all(err_fd_, message);
}

void Output::flush() {
    // A closed output is no reason to stop the commands that follow.
    write_all(out_fd_, buffer_);
    buffer_.clear();
}

}  // namespace karvelon::interpreter
