#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/session.h"

namespace karvelon::interpreter {

// Where a running batch file is: its lines, the next one to run, and its
// parameters (%0 to %9 look at them from the first one not shifted away).
class BatchRun {
  public:
    BatchRun(std::vector<std::string_view> lines, std::vector<std::string> parameters)
        : lines_(std::move(lines)), parameters_(std::move(parameters)) {}

    std::span<const std::string> parameters() const {
        return std::span<const std::string>(parameters_).subspan(shifted_);
    }
    // "shift": %1 becomes %0, %2 becomes %1, and so on.
    void shift() {
        if (shifted_ < parameters_.size()) ++shifted_;
    }
    // "goto": the run goes on after the first line that defines the label
    // (in any case); false when there is none.
    bool go_to(std::string_view label);

    bool at_end() const { return next_ >= lines_.size(); }
    std::string_view take_line() { return lines_[next_++]; }

  private:
    std::vector<std::string_view> lines_;
    std::vector<std::string> parameters_;
    std::size_t next_ = 0;
    std::size_t shifted_ = 0;
};

// Runs the batch file at path line by line, words being the line that
// started it (%0 to %9), %NAME% the environment's variables. Each line is
// shown after the prompt first unless "echo off" or a leading "@" says
// otherwise; a line that fails is reported by its command and the next one
// runs, as DOS did. A batch file named in another runs to its end and the
// first one goes on after it, as with "call". Ctrl-C while it runs asks
// whether to end the batch job (all levels of it). Returns the status of
// the last line run.
int run_batch_file(Session& session, const std::string& path,
                   const std::vector<std::string>& words);

}  // namespace karvelon::interpreter
