/*
 * Gathers command output in one buffer and hands it on in large pieces, converted first when the
 * descriptor is a terminal. Error text bypasses the buffer but empties it beforehand. Both kinds
 * of text are checked for control bytes, and one failure clears plain_text_only_ for good; main
 * sends that flag to the tool at the end.
 */
#include "interpreter/output.h"

#include <unistd.h>

#include "charset/terminal_text.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

constexpr std::size_t kFlushAt = std::size_t{16} * 1024;

bool plain(std::string_view text) {
    for (const char c : text) {
        // Without the cast, the 0xC3 that starts a UTF-8 é could be negative and count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t' && byte != '\b' &&
            byte != '\a') {
            return false;
        }
    }
    return true;
}

std::string for_fd(std::string_view text, bool terminal) {
    return terminal ? charset::text_for_this_terminal(text) : std::string(text);
}

}  // namespace

Output::Output(int out_fd, int err_fd)
    : out_fd_(out_fd),
      err_fd_(err_fd),
      out_terminal_(::isatty(out_fd) != 0),
      err_terminal_(::isatty(err_fd) != 0) {}

void Output::write(std::string_view text) {
    if (!plain(text)) plain_text_only_ = false;
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) flush();
}

void Output::line(std::string_view text) {
    if (!plain(text)) plain_text_only_ = false;
    buffer_.append(text);
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlushAt) flush();
}

void Output::error(std::string_view text) {
    flush();
    if (!plain(text)) plain_text_only_ = false;
    std::string message(text);
    message.push_back('\n');
    [[maybe_unused]] const int error = os::write_all(err_fd_, for_fd(message, err_terminal_));
}

void Output::flush() {
    // A closed output is no reason to stop the commands that follow.
    [[maybe_unused]] const int error = os::write_all(out_fd_, for_fd(buffer_, out_terminal_));
    // Cleared even after a failed write, so the same text is not tried again.
    buffer_.clear();
}

}  // namespace karvelon::interpreter
