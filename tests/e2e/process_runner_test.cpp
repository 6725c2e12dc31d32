// The harness's runner of ordinary processes: where a test puts the program
// among sessions and process groups is where it lands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "tests/harness/built_programs.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

// The first two flags are copied into the run's options. The last two say whether the child's pid
// must then equal its group id and its session id.
struct Placement {
    const char* name;
    bool own_process_group;
    bool own_session;
    bool leads_group;
    bool leads_session;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class ProcessPlacement : public testing::TestWithParam<Placement> {};

TEST_P(ProcessPlacement, LandsInTheGroupAndSessionAskedFor) {
    const Placement& c = GetParam();
    ProcessOptions options;
    // Its own pid, then its group and session (fields 5 and 6 of its stat).
    options.argv = {"/bin/sh", "-c", "echo $$; cut -d' ' -f5,6 /proc/$$/stat"};
    // The shell finds cut through this PATH. The shell itself expands $$, so the stat read is its
    // own and not that of cut.
    options.environment = {std::string("PATH=") + testing_support::kSystemPath};
    options.own_process_group = c.own_process_group;
    options.own_session = c.own_session;
    const ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited() && result.exit_code() == 0) << result.output;
    // The pid is on the first line and the other two on the next; >> skips the newline as it does
    // a space.
    std::istringstream fields(result.output);
    pid_t pid = 0;
    pid_t group = 0;
    pid_t session = 0;
    ASSERT_TRUE(fields >> pid >> group >> session) << result.output;
    // Comparing two truth values also fails a child that leads a group without being meant to.
    EXPECT_EQ(group == pid, c.leads_group) << result.output;
    EXPECT_EQ(session == pid, c.leads_session) << result.output;
    // A child that leads no session must have stayed in the test's own.
    if (!c.leads_session) {
        EXPECT_EQ(session, ::getsid(0));
    }
    if (!c.leads_group) {
        EXPECT_EQ(group, ::getpgrp());
    }
}

// A new session's leader also leads a new group, so OwnSession expects both. setsid fails for a
// process that already leads a group, which makes asking for both a case of its own.
INSTANTIATE_TEST_SUITE_P(Placements, ProcessPlacement,
                         testing::Values(Placement{"Ours", false, false, false, false},
                                         Placement{"OwnGroup", true, false, true, false},
                                         Placement{"OwnSession", false, true, true, true},
                                         Placement{"OwnSessionAsked", true, true, true, true}),
                         [](const testing::TestParamInfo<Placement>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace karvelon::process
