/*
 * Builds a command's environment by passing the inherited list through the same replacing step
 * twice, for PWD and then for the report variable; it works on copies, so the caller's list stays
 * as it was.
 */
#include "command/command_environment.h"

#include "os/report_records.h"

namespace karvelon::command {

std::vector<std::string> with_entry(std::vector<std::string> environment, std::string_view name,
                                    std::string_view value) {
    std::string entry(name);
    entry += '=';
    // The prefix takes in the '=', so for PWD an entry such as PWDX=1 does not match.
    const std::size_t prefix = entry.size();
    entry += value;
    std::vector<std::string> result;
    result.reserve(environment.size() + 1);
    bool placed = false;
    for (std::string& existing : environment) {
        if (existing.compare(0, prefix, entry, 0, prefix) != 0) {
            result.push_back(std::move(existing));
        } else if (!placed) {
            // Copied, not moved: the entries that follow are still compared with its prefix.
            result.push_back(entry);
            placed = true;
        }
    }
    if (!placed) result.push_back(std::move(entry));
    return result;
}

std::vector<std::string> command_environment(const std::vector<std::string>& inherited,
                                             std::string_view logical_directory, int report_fd) {
    return with_entry(with_entry(inherited, "PWD", logical_directory), os::kReportVariable,
                      std::to_string(report_fd));
}

}  // namespace karvelon::command
