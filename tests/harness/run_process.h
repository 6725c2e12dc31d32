// A program run to its end as an ordinary process: given argv, environment
// and working directory, its standard output and error caught together, its
// exit status, and, when asked, the records it writes to a report-channel
// pipe named by KARVELON_REPORT_FD.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/temporary_directory.h"

namespace karvelon::process {

using namespace std::chrono_literals;

struct ProcessOptions {
    std::vector<std::string> argv;         // argv[0] is the program, run as given (no PATH search)
    std::vector<std::string> environment;  // "NAME=value"; the whole environment
    std::filesystem::path working_directory;  // empty: the caller's
    std::string input;                        // standard input; closed after it
    bool report_channel = false;              // a pipe on fd 3, named by KARVELON_REPORT_FD=3
    bool own_process_group = false;           // so that a test can signal it like a terminal would
    bool own_session = false;                 // so that it has no controlling terminal at all
    std::chrono::milliseconds timeout = 20s;  // then the program is killed
};

struct ProcessResult {
    int wait_status = 0;
    bool timed_out = false;
    std::string output;  // stdout and stderr, in the order written
    std::string report;  // the raw bytes from the report channel

    bool exited() const;
    int exit_code() const;  // meaningful when exited()
    bool signalled() const;
    int signal() const;  // meaningful when signalled()
    // Each NUL-ended "key=value" record of the report, in order.
    std::vector<std::pair<std::string, std::string>> records() const;
    // The value of the first record with that key.
    std::optional<std::string> record(std::string_view key) const;
};

// A started program; finish() collects its output and waits for its end.
class RunningProcess {
  public:
    explicit RunningProcess(const ProcessOptions& options);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    pid_t pid() const { return pid_; }
    ProcessResult finish();

  private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    int report_fd_ = -1;
    int input_fd_ = -1;
    std::string input_;
    std::chrono::steady_clock::time_point deadline_;
    bool finished_ = false;
    // Its own group: what it started goes with it when it is killed.
    bool group_ = false;
};

ProcessResult run_process(const ProcessOptions& options);

// A program run to its end in `directory` in a session of its own, so that it
// has no terminal and every question it asks is answered no; with TZ=UTC, a
// UTF-8 locale and PATH to the system's own tools only.
ProcessResult run_without_terminal(const std::filesystem::path& program,
                                   const std::filesystem::path& directory,
                                   const std::vector<std::string>& arguments);

// Under its old name here too, for the tests that use it.
using testing_support::TemporaryDirectory;

// The test's own environment, to start from.
std::vector<std::string> current_environment();
// environment with NAME set to value (replaced, or added at the end).
std::vector<std::string> with_variable(std::vector<std::string> environment, std::string_view name,
                                       std::string_view value);
std::vector<std::string> without_variable(std::vector<std::string> environment,
                                          std::string_view name);

// Whether this system lets the tests make a mount namespace of their own
// and mount in it; empty when it does, else why not.
std::optional<std::string> private_mounts_refused(const std::filesystem::path& scratch);

}  // namespace karvelon::process
