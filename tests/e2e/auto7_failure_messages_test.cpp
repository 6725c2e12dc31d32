// What auto7 says when it fails: one Dutch line that names what failed, with
// the reason of a failed system call in Dutch too, never the system's English.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/harness/built_programs.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"

namespace {

namespace fs = std::filesystem;
using karvelon::process::ProcessOptions;
using karvelon::process::run_process;
using karvelon::testing_support::TemporaryDirectory;

// Runs auto7 as a child process on a fresh copy of a three-part set and checks its exit status,
// its message and that no data.bin appears. Each row of kCases gives a change to the directory,
// the arguments and what to expect; the last row changes nothing and fails by its argument alone.
// The change is made after the copying and before the start, because it replaces a part that must
// already be there.
const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    // Put after the program name; when empty, auto7 runs with no arguments at all.
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

const Case kCases[] = {
    {"a directory where a part should be",
     [](const fs::path& d) {
         // The part goes first, since create_directory fails on a name held by a regular file.
         fs::remove(d / "data.p02");
         fs::create_directory(d / "data.p02");
     },
     {},
     1,
     "'data.p02' niet te lezen: het is een map.\n"},
    {"a FIFO where a part should be",
     [](const fs::path& d) {
         fs::remove(d / "data.p02");
         ASSERT_EQ(mkfifo((d / "data.p02").c_str(), 0644), 0);
     },
     {},
     1,
     "'data.p02' niet te lezen: geen gewoon bestand.\n"},
    {"a directory that is not there",
     [](const fs::path&) {},
     {"nowhere/data.p01"},
     1,
     "'nowhere' niet te lezen: Bestand niet gevonden.\n"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7FailureMessages : public testing::TestWithParam<Case> {};

TEST_P(Auto7FailureMessages, ReasonsOfFailedCallsAreDutch) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    for (const char* part : {"data.p01", "data.p02", "data.p03"})
        fs::copy_file(kFixtures / "data" / part, dir.path() / part);
    c.make(dir.path());
    ProcessOptions options;
    options.argv = {kAuto7.string()};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    // In this locale the C library's error texts are English, so a Dutch reason has to come from
    // auto7 itself.
    options.environment = {"TZ=UTC", "LANG=C.UTF-8"};
    options.working_directory = dir.path();
    // Opening a FIFO that has no writer can block for good; the limit turns such a hang into a
    // failure.
    options.timeout = std::chrono::seconds(10);
    auto run = run_process(options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code(), c.status) << run.output;
    // A substring search, so other output around the message does not matter.
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir.path() / "data.bin"));
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7FailureMessages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.what; });
                         });

}  // namespace
