/*
 * Turns an interpreter's closing report into bytes and back. encode_report writes key=value
 * records, each ended by a NUL, and parse_report splits at the same marks, so both depend on the
 * keys below. parse_report_fd stands apart and reads a descriptor number from text. Malformed
 * numbers give an empty optional.
 */
#include "os/report_records.h"

#include <charconv>

namespace karvelon::os {

namespace {

constexpr std::string_view kDirectoryKey = "cwd";
constexpr std::string_view kFaultKey = "fault";
constexpr std::string_view kPlainKey = "plain";

// Three whole numbers split by '/', the first positive; anything else is none.
std::optional<PlainTextWriter> parse_plain_text(std::string_view value) {
    unsigned long long numbers[3] = {0, 0, 0};
    const char* at = value.data();
    const char* end = value.data() + value.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == end || *at != '/') return std::nullopt;
            ++at;
        }
        const auto read = std::from_chars(at, end, numbers[i]);
        // For an unsigned type from_chars takes no sign or blank and reports overflow, so "12//7",
        // "-1/2/3" and a number past 64 bits all end here.
        if (read.ec != std::errc()) return std::nullopt;
        at = read.ptr;
    }
    // The upper bound keeps the cast to long lossless even where long has 32 bits.
    if (at != end || numbers[0] == 0 || numbers[0] > 0x7FFFFFFF) return std::nullopt;
    return PlainTextWriter{static_cast<long>(numbers[0]), numbers[1], numbers[2]};
}

}  // namespace

std::optional<int> parse_report_fd(std::string_view value) {
    // Nine digits reach at most 999,999,999, so the sum below cannot overflow an int.
    if (value.empty() || value.size() > 9) return std::nullopt;
    int fd = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        fd = fd * 10 + (c - '0');
    }
    if (fd < 3) return std::nullopt;
    return fd;
}

std::string encode_report(std::string_view current_directory, std::optional<std::string_view> fault,
                          std::optional<PlainTextWriter> plain_text) {
    std::string records;
    auto append = [&records](std::string_view key, std::string_view value) {
        records.append(key);
        records.push_back('=');
        records.append(value);
        records.push_back('\0');
    };
    append(kDirectoryKey, current_directory);
    if (fault) append(kFaultKey, *fault);
    if (plain_text) {
        append(kPlainKey, std::to_string(plain_text->pid) + '/' +
                              std::to_string(plain_text->device) + '/' +
                              std::to_string(plain_text->inode));
    }
    return records;
}

InterpreterReport parse_report(std::string_view bytes) {
    InterpreterReport report;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        // A record cut short (the interpreter died while writing) is not trusted.
        if (end == std::string_view::npos) break;
        const std::string_view record = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        // Only the first '=' splits, so a path such as /a=b keeps its own.
        const std::size_t equals = record.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = record.substr(0, equals);
        const std::string_view value = record.substr(equals + 1);
        if (key == kDirectoryKey) {
            report.directory = std::string(value);
        } else if (key == kFaultKey) {
            report.fault = std::string(value);
        } else if (key == kPlainKey) {
            // Assigned whether or not it parses: a malformed later record clears an earlier good
            // one.
            report.plain_text = parse_plain_text(value);
        }
    }
    return report;
}

}  // namespace karvelon::os
