#include "interpreter/report_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "os/report_records.h"
#include "os/write_all.h"

namespace karvelon::interpreter {

namespace {

// This process and the file it runs, which the tool compares with what it started.
std::optional<os::PlainTextWriter> this_writer() {
    struct stat info {};
    if (::stat("/proc/self/exe", &info) != 0) return std::nullopt;
    return os::PlainTextWriter{static_cast<long>(::getpid()),
                               static_cast<unsigned long long>(info.st_dev),
                               static_cast<unsigned long long>(info.st_ino)};
}

}  // namespace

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

void ReportChannel::send(std::string_view current_directory, std::optional<std::string_view> fault,
                         bool plain_text) {
    if (!fd_.valid()) return;
    // A tool that stopped listening must not turn the ending into a crash.
    std::signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const int error = os::write_all(
        fd_.get(),
        os::encode_report(current_directory, fault, plain_text ? this_writer() : std::nullopt));
    fd_.reset();
}

}  // namespace karvelon::interpreter
