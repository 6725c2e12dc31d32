/*
 * Gathers output in one buffer and writes it out when it reaches 16 KiB, on a flush, or before an
 * error message.
 */
#include "interpreter/output.h"

#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

constexpr std::size_t kFlushAt = std::size_t{16} * 1024;

}  // namespace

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
    [[maybe_unused]] const int error = os::write_all(err_fd_, message);
}

void Output::flush() {
    // A closed output is no reason to stop the commands that follow.
    [[maybe_unused]] const int error = os::write_all(out_fd_, buffer_);
    // Cleared even when the write failed, so that the same text is not tried again and the buffer
    // cannot keep growing.
    buffer_.clear();
}

}  // namespace karvelon::interpreter
