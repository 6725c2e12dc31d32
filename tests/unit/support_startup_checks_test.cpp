/*
 * Checks which major version is read from a kernel release string, which releases are accepted,
 * and that the machine running the tests is not refused.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/startup_checks.h"

namespace karvelon {
namespace {

TEST(StartupChecks, VersionFromTheKernelRelease) {
    struct Case {
        const char* release;
        std::optional<int> major;
        bool accepted;
    };
    // A release that gives no number is accepted; only a major version that was read and is below
    // 2 is refused. The largest one read is 100000.
    const Case cases[] = {
        {"6.1.0-13-amd64", 6, true},
        {"2.0.40", 2, true},
        {"3.10.0", 3, true},
        {"1.2.13", 1, false},
        {"0.99", 0, false},
        {"10.0", 10, true},
        {"", std::nullopt, true},
        {"x.y", std::nullopt, true},
        {"100000.1", 100000, true},
        {"100001.1", std::nullopt, true},
        {"99999999999999999999", std::nullopt, true},
        {"-4.0", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        EXPECT_EQ(startup::major_version(c.release), c.major);
        EXPECT_EQ(startup::version_accepted(c.release), c.accepted);
    }
}

// Depends on the machine: nullopt means no reason to refuse it.
TEST(StartupChecks, ThisMachinePasses) {
    EXPECT_EQ(startup::refusal(), std::nullopt);
}

}  // namespace
}  // namespace karvelon
