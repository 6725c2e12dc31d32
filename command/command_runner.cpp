#include "command/command_runner.h"

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "command/command_environment.h"
#include "command/command_line.h"
#include "command/interpreter_start.h"
#include "command/interpreter_wait.h"
#include "command/reaping.h"
#include "command/report_pipe.h"
#include "command/terminal_foreground.h"
#include "console/console.h"
#include "dosname/logical_path.h"
#include "os/report_records.h"

namespace karvelon::command {

namespace {

struct FileIdentity {
    unsigned long long device;
    unsigned long long inode;
};

std::optional<FileIdentity> file_identity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(info.st_dev),
                        static_cast<unsigned long long>(info.st_ino)};
}

}  // namespace

namespace {

// The value of the environment's first PWD entry, or null.
const char* pwd_of(const std::vector<std::string>& environment) {
    constexpr std::string_view kName = "PWD=";
    for (const std::string& entry : environment) {
        if (entry.starts_with(kName)) return entry.c_str() + kName.size();
    }
    return nullptr;
}

}  // namespace

CommandRunner::CommandRunner(console::Console& console, std::vector<std::string> environment)
    : console_(console),
      environment_(std::move(environment)),
      current_directory_(dosname::starting_directory(pwd_of(environment_))) {
    // Orphans of the interpreter come to the tool instead of to init.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void CommandRunner::run_command(std::string_view command_text) {
    const std::optional<std::string> comspec = find_comspec(environment_);
    if (!comspec) throw RuntimeError{5};
    const std::optional<std::string> argument = interpreter_argument(command_text);

    // Without the report channel the directory a command leaves would be lost,
    // and the next command would run in the wrong place: nothing is started.
    ReportPipe report;
    if (report.error() != 0) throw RuntimeError{start_failure_error(report.error(), false)};
    const std::vector<std::string> environment =
        command_environment(environment_, current_directory_, report.write_fd());
    const std::string& path = *comspec;
    std::vector<std::string> argv = {path};
    if (argument) argv.push_back(*argument);

    const std::optional<FileIdentity> started = file_identity(path);
    console_.hand_over();
    // The interpreter and its command get what the tool does not need.
    malloc_trim(0);
    pid_t child = -1;
    const int start_error = start_interpreter(child, path, argv, environment, console_.tty_fd());
    report.close_write();
    int status = 0;
    if (start_error == 0) status = wait_for(child, console_);
    // An interpreter killed by a signal leaves its programs running, and an
    // ending tool leaves nothing: as the subreaper the tool has them now.
    if (start_error == 0 && (WIFSIGNALED(status) || console_.end_signal())) {
        kill_everything_started();
    } else {
        reap_exited_children();
    }
    take_back_foreground(console_.tty_fd());
    const os::InterpreterReport reported = os::parse_report(report.drain());
    // Only the process started, running the very file started, can vouch
    // that it left the terminal's modes alone; a wrapper around the
    // interpreter may have written anything before or after it.
    const bool plain = start_error == 0 && started && reported.plain_text &&
                       *reported.plain_text == os::PlainTextWriter{static_cast<long>(child),
                                                                   started->device, started->inode};
    console_.take_back(!plain);

    last_status_ = start_error == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (reported.directory && dosname::is_logical_path(*reported.directory) &&
        ::chdir(reported.directory->c_str()) == 0) {
        // A directory that cannot be entered leaves the tool where it was.
        current_directory_ = dosname::normalise(*reported.directory);
    }
    if (auto signal = console_.end_signal()) throw console::EndSignal{*signal};
    if (reported.fault) throw RuntimeError{device_failure_error(*reported.fault)};
    if (start_error != 0) {
        throw RuntimeError{start_failure_error(start_error, directory_of_missing(path))};
    }
}

}  // namespace karvelon::command
