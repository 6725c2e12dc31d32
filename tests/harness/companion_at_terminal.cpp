/*
 * Launches a program inside a fixed-size pseudo-terminal session, passing the caller's arguments,
 * environment and directory to the base class's start.
 */
#include "tests/harness/companion_at_terminal.h"

#include <utility>

namespace karvelon::pty {

CompanionAtTerminal::CompanionAtTerminal(const std::filesystem::path& program,
                                         const std::filesystem::path& directory,
                                         std::vector<std::string> arguments,
                                         std::vector<std::string> environment)
    : PtySession(kRows, kColumns) {
    // Runs in the body because the base, given its rows and columns, must be constructed first.
    start({.program = program,
           .arguments = std::move(arguments),
           .environment = std::move(environment),
           .working_directory = directory,
           .stdout_file = {}});
}

}  // namespace karvelon::pty
