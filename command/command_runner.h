#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvelon::console {
class Console;
}

namespace karvelon::command {

// Runs command lines through the interpreter named by COMSPEC, one at a time,
// and carries the directory that the interpreter ended in back to the tool.
class CommandRunner {
  public:
    // environment: the tool's environment as received at start.
    CommandRunner(console::Console& console, std::vector<std::string> environment);

    // Returns once the interpreter has ended; its outcome is not looked at.
    // Run-time errors: 5 without COMSPEC, the start failures (a report channel
    // that cannot be made among them), device failures.
    void run_command(std::string_view command_text);

    // The interpreter's exit status of the last command (-1 when it did not
    // start or end by itself), for the steps that must not go on after a
    // failed copy.
    int last_exit_status() const { return last_status_; }

    // The logical directory the tool is in: the path by which the interpreter
    // entered it, as it reported it; at start PWD if it names the current
    // directory, else the physical path.
    const std::string& current_directory() const { return current_directory_; }

  private:
    console::Console& console_;
    std::vector<std::string> environment_;
    std::string current_directory_;
    int last_status_ = 0;
};

}  // namespace karvelon::command
