#include "os/report_records.h"

namespace karvelon::os {

std::optional<int> parse_report_fd(std::string_view value) {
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
    append("cwd", current_directory);
    if (fault) append("fault", *fault);
    return records;
}

}  // namespace karvelon::os
