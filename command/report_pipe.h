#pragma once

#include <string>

#include "os/unique_fd.h"

namespace karvelon::command {

// One pipe for one command: the read end stays with the tool, the write end
// goes to the interpreter only.
class ReportPipe {
  public:
    ReportPipe();

    // The error number with which the pipe could not be made, 0 when it was.
    int error() const { return error_; }
    int write_fd() const { return write_end_.get(); }
    void close_write() { write_end_.reset(); }
    // What the interpreter wrote before it ended. Non-blocking: a program that
    // kept the pipe open must not hold the tool.
    std::string drain();

  private:
    // Declared in this order so that the write end closes first.
    os::UniqueFd read_end_;
    os::UniqueFd write_end_;
    int error_ = 0;
};

}  // namespace karvelon::command
