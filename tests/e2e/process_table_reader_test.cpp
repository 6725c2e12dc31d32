// The harness's reader of /proc, on a process started here whose name has
// the characters that trip up a reader of /proc/PID/stat: spaces and
// parentheses.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/process_table.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::testing_support {
namespace {

namespace fs = std::filesystem;

// Polls until `holds` does, for at most ten seconds.
template <typename Condition>
bool eventually(Condition holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
}

bool contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::ranges::find(pids, pid) != pids.end();
}

TEST(ProcessTableReader, ReadsAProcessWhateverItsName) {
    const TemporaryDirectory scratch;
    const fs::path program = scratch.path() / "a) (b c";
    fs::copy_file("/bin/sleep", program);
    process::ProcessOptions options;
    options.argv = {program.string(), "30"};
    options.environment = {std::string("PATH=") + testing_support::kSystemPath};
    options.own_process_group = true;
    process::RunningProcess running(options);
    const pid_t pid = running.pid();
    // The arguments are in place a moment after the spawn returns: it returns
    // once the exec has begun.
    ASSERT_TRUE(eventually([&] { return !command_line(pid).empty(); }));
    EXPECT_EQ(command_line(pid), program.string() + " 30 ");

    const auto stat = process_stat(pid);
    ASSERT_TRUE(stat.has_value());
    EXPECT_TRUE(stat->state == 'R' || stat->state == 'S') << stat->state;
    EXPECT_EQ(stat->parent, ::getpid());
    EXPECT_EQ(stat->group, pid);
    EXPECT_EQ(stat->session, ::getsid(0));
    EXPECT_GT(stat->minor_faults, 0);
    EXPECT_TRUE(is_running(pid));
    EXPECT_FALSE(process_stopped(pid));
    EXPECT_EQ(process_name(pid), "a) (b c");
    EXPECT_TRUE(contains(children_of(::getpid()), pid));
    EXPECT_TRUE(contains(all_processes(), pid));
    EXPECT_TRUE(contains(running_in_session(::getsid(0)), pid));
    EXPECT_GT(peak_resident_kib(pid).value_or(0), 0u);
    // Its standard output is the runner's pipe.
    const auto files = open_files(pid);
    EXPECT_TRUE(std::ranges::any_of(files, [](const fs::path& target) {
        return target.string().starts_with("pipe:[");
    })) << files.size();

    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
    EXPECT_TRUE(process_stopped(pid));
    EXPECT_TRUE(is_running(pid));

    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    const process::ProcessResult result = running.finish();
    EXPECT_TRUE(result.signalled());
    EXPECT_FALSE(is_running(pid));
    EXPECT_FALSE(process_stat(pid).has_value());
    EXPECT_EQ(process_name(pid), "");
    EXPECT_FALSE(contains(children_of(::getpid()), pid));
}

}  // namespace
}  // namespace karvelon::testing_support
