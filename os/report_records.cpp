/*
 * Turns the interpreter's closing report into bytes and back. Writer and reader share the two keys
 * below, so both sides change together when a key does. The number of the descriptor that carries
 * the bytes is parsed here too.
 */
#include "os/report_records.h"

namespace karvelon::os {

namespace {

constexpr std::string_view kDirectoryKey = "cwd";
constexpr std::string_view kFaultKey = "fault";

}  // namespace

std::optional<int> parse_report_fd(std::string_view value) {
    // Nine digits give at most 999999999, so the sum below cannot overflow a 32-bit int.
    if (value.empty() || value.size() > 9) return std::nullopt;
    int fd = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        fd = fd * 10 + (c - '0');
    }
    if (fd < 3) return std::nullopt;
    return fd;
}

std::string encode_report(std::string_view current_directory,
                          std::optional<std::string_view> fault) {
    std::string records;
    auto append = [&records](std::string_view key, std::string_view value) {
        records.append(key);
        records.push_back('=');
        records.append(value);
        records.push_back('\0');
    };
    append(kDirectoryKey, current_directory);
    if (fault) append(kFaultKey, *fault);
    return records;
}

InterpreterReport parse_report(std::string_view bytes) {
    InterpreterReport report;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        // A record cut short (the interpreter died while writing) is not trusted.
        if (end == std::string_view::npos) break;
        const std::string_view record = bytes.substr(0, end);
        // Taken off before the record is examined, so that skipping one without '=' still moves
        // the loop forward.
        bytes.remove_prefix(end + 1);
        // Only the first '=' separates: "cwd=/a=b" gives the directory "/a=b".
        const std::size_t equals = record.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = record.substr(0, equals);
        const std::string_view value = record.substr(equals + 1);
        if (key == kDirectoryKey) {
            report.directory = std::string(value);
        } else if (key == kFaultKey) {
            report.fault = std::string(value);
        }
    }
    return report;
}

}  // namespace karvelon::os
