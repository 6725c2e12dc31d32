#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "interpreter/device_fault.h"
#include "interpreter/output.h"

namespace karvelon::interpreter {

class BatchRun;

// One run of the interpreter: where commands write, the device failures
// they met, and whether the session is to end.
class Session {
  public:
    explicit Session(Output& output) : output_(output) {}

    // Runs one command line, its redirections and pipes included; returns
    // its exit status (0 on success).
    int run_line(std::string_view line);
    // Runs one command without redirections: a drive, an internal command
    // or a program.
    int run_command(std::string_view command);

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

    // The exit status of the last program run, which "if errorlevel"
    // tests; as in DOS, the internal commands leave it as it is.
    int errorlevel() const { return errorlevel_; }
    void set_errorlevel(int status) { errorlevel_ = status; }

    // Whether lines are shown before they run in a batch file, and the
    // prompt at the terminal; "echo off" and "echo on" switch it.
    bool echo() const { return echo_; }
    void set_echo(bool on) { echo_ = on; }

    // The batch file running now, for goto and shift; nullptr at the prompt.
    BatchRun* batch() const { return batch_; }
    // A batch file's run for as long as this lives; the one it interrupted
    // is current again afterwards.
    class CurrentBatch {
      public:
        CurrentBatch(Session& session, BatchRun& run)
            : session_(session), previous_(session.batch_) {
            session_.batch_ = &run;
        }
        CurrentBatch(const CurrentBatch&) = delete;
        CurrentBatch& operator=(const CurrentBatch&) = delete;
        ~CurrentBatch() { session_.batch_ = previous_; }

      private:
        Session& session_;
        BatchRun* previous_;
    };

    // Set when the operator has said that the running batch files end
    // (Ctrl-C, then "J"): every level stops at its next line.
    bool batch_cancelled() const { return batch_cancelled_; }
    void cancel_batch(bool cancelled) { batch_cancelled_ = cancelled; }

    // "Message - name", the way a command reports a failure on one file.
    void report(std::string_view message, std::string_view name);
    // The same for a failure that must be read even where its message is
    // otherwise expected: md on a name that a file holds.
    void report_to_read(std::string_view message, std::string_view name);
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
    int errorlevel_ = 0;
    bool echo_ = true;
    bool batch_cancelled_ = false;
    BatchRun* batch_ = nullptr;
};

}  // namespace karvelon::interpreter
