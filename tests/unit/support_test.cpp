/*
 * Checks small helpers that need no set-up: the printed form of numbers in error reports, the
 * kernel version check at start-up, and the length limit on joined text.
 */
#include <gtest/gtest.h>

#include "base/text_value.h"
#include "support/error_report.h"
#include "support/startup_checks.h"

namespace karvelon {
namespace {

// A number takes a blank in place of a plus sign and always a blank after it, which is why two
// blanks follow the 6 in the report line.
TEST(NumberForm, SignDigitsSpace) {
    EXPECT_EQ(number_form(6), " 6 ");
    EXPECT_EQ(number_form(293), " 293 ");
    EXPECT_EQ(number_form(0), " 0 ");
    EXPECT_EQ(number_form(-7), "-7 ");
    EXPECT_EQ(number_form(99999), " 99999 ");
    // The whole report line of error 6 at counter 293.
    EXPECT_EQ("Error" + number_form(6) + " at pgm-ctr:" + number_form(293),
              "Error 6  at pgm-ctr: 293 ");
}

// Only a version that can be read and is below 2 is refused. A release without a usable number
// gives nullopt and is accepted, as are values above 100000, the highest number taken.
TEST(StartupChecks, VersionFromTheKernelRelease) {
    struct Case {
        const char* release;
        std::optional<int> major;
        bool accepted;
    };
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

// Runs against the machine's real state, so the result depends on where the test runs.
TEST(StartupChecks, ThisMachinePasses) {
    EXPECT_EQ(startup::refusal(), std::nullopt);
}

// The limit is inclusive: 32766 + 1 characters still fit, and 32767 + 1 raise error 15.
TEST(TextValue, JoiningPast32767IsError15) {
    EXPECT_EQ(join("md ", "TEST"), "md TEST");
    EXPECT_EQ(join("copy ", "B", ".p* ", "B"), "copy B.p* B");
    EXPECT_EQ(join(std::string(32766, 'a'), "b").size(), 32767u);
    try {
        join(std::string(32767, 'a'), "b");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 15);
    }
}

}  // namespace
}  // namespace karvelon
