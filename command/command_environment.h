#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvelon::command {

// The environment with NAME=value as its one entry of that name: the first
// inherited entry is replaced in its place, any further ones go, and with
// none it is added at the end.
std::vector<std::string> with_entry(std::vector<std::string> environment, std::string_view name,
                                    std::string_view value);

// The environment a command runs with: the tool's own, with PWD naming the
// tool's logical directory and the report variable naming report_fd, each
// as the one entry of its name.
std::vector<std::string> command_environment(const std::vector<std::string>& inherited,
                                             std::string_view logical_directory, int report_fd);

}  // namespace karvelon::command
