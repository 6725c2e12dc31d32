#pragma once

#include "interpreter/device_fault.h"
#include "interpreter/output.h"

#include <string>
#include <string_view>
#include <utility>

namespace karvelon::interpreter {

// One run of the interpreter: where commands write, the device failures
// they met, and whether the session is to end.
class Session {
  public:
    explicit Session(Output& output) : output_(output) {}

    // Runs one command line; returns its exit status (0 on success).
    int run_line(std::string_view line);

    Output& output() { return output_; }
    // The logical current directory (see logical_path.h), which is reported
    // to the tool; the process's own working directory is kept the same.
    const std::string& directory() const { return directory_; }
    void set_directory(std::string directory) { directory_ = std::move(directory); }
    FaultNote& faults() { return faults_; }
    const FaultNote& faults() const { return faults_; }

    void request_exit() { exit_requested_ = true; }
    // The session ends after `exit`, or after a program that ended while a
    // termination signal was passed on to it.
    bool ending() const { return exit_requested_ || terminating_signal_ != 0; }
    void set_terminating_signal(int signal_number) { terminating_signal_ = signal_number; }
    int terminating_signal() const { return terminating_signal_; }

    // How many batch files are running one inside the other; a BatchLevel
    // counts one for as long as it lives.
    int batch_depth() const { return batch_depth_; }
    class BatchLevel {
      public:
        explicit BatchLevel(Session& session) : session_(session) { ++session_.batch_depth_; }
        BatchLevel(const BatchLevel&) = delete;
        BatchLevel& operator=(const BatchLevel&) = delete;
        ~BatchLevel() { --session_.batch_depth_; }

      private:
        Session& session_;
    };

    // "Message - name", the way a command reports a failure on one file.
    void report(std::string_view message, std::string_view name);
    // Whether a failure was reported that the operator must read: any but
    // a name that is taken already, an operator's own no, or a file that is
    // not there.
    bool failure_to_read() const { return failure_to_read_; }

  private:
    Output& output_;
    FaultNote faults_;
    std::string directory_ = "/";
    bool exit_requested_ = false;
    int terminating_signal_ = 0;
    int batch_depth_ = 0;
    bool failure_to_read_ = false;
};

}  // namespace karvelon::interpreter
