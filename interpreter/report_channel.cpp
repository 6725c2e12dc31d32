/*
 * Takes over a report descriptor named in the environment and later writes one report to it. An
 * fd_ that holds nothing stands for "no channel", and send then returns at once.
 */
#include "interpreter/report_channel.h"

#include <fcntl.h>

#include <csignal>
#include <cstdlib>

#include "os/report_records.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

ReportChannel ReportChannel::from_environment() {
    ReportChannel channel;
    const char* value = std::getenv(os::kReportVariable);
    if (value == nullptr) return channel;
    // Parsed before unsetenv, since value points into the environment; the variable goes even when
    // its value does not parse.
    std::optional<int> fd = os::parse_report_fd(value);
    ::unsetenv(os::kReportVariable);
    if (!fd) return channel;
    // F_GETFD also fails on a number that is not an open descriptor, so such a number is never
    // owned.
    int flags = ::fcntl(*fd, F_GETFD);
    if (flags < 0 || ::fcntl(*fd, F_SETFD, flags | FD_CLOEXEC) < 0) return channel;
    channel.fd_.reset(*fd);
    return channel;
}

void ReportChannel::send(std::string_view current_directory,
                         std::optional<std::string_view> fault) {
    if (!fd_.valid()) return;
    // A tool that stopped listening must not turn the ending into a crash.
    std::signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const int error =
        os::write_all(fd_.get(), os::encode_report(current_directory, fault));
    fd_.reset();
}

}  // namespace karvelon::interpreter
