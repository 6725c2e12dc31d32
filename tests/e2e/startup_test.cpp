// The memory refusal, brought about for real through an address-space limit;
// the old-kernel refusal is in old_kernel_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kMemoryRefusal = "Program too big to fit in memory";

#if !defined(__SANITIZE_ADDRESS__)
// A screen with something on it and the cursor in the middle of a row: the
// refusal must stand right there, nothing cleared, no line end.
void preload(PtySession& session) {
    session.preload_screen("\x1b[5;1Hbefore\x1b[12;7H");
}

enum class Outcome { not_started, refused, started };

Outcome start_with_address_space(const ToolFixture& fixture, long bytes, PtySession& session) {
    Command command = fixture.command();
    command.arguments = {"--as=" + std::to_string(bytes), "--", command.program.string()};
    command.program = "/usr/bin/prlimit";
    preload(session);
    session.start(command);
    const bool refused_or_prompt = session.wait_until([&] {
        return session.text(12, 7, static_cast<int>(kMemoryRefusal.size())) == kMemoryRefusal ||
               session.text(21, 6, 10) == "7PL-file(s";
    });
    if (session.text(21, 6, 10) == "7PL-file(s") {
        session.send("n\r");
        session.wait_for_exit();
        return Outcome::started;
    }
    const auto status = session.wait_for_exit();
    if (refused_or_prompt && status && status->exited_with(0)) return Outcome::refused;
    return Outcome::not_started;
}

#endif

TEST(Startup, TooLittleMemoryIsRefusedAtTheCursor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#else
    ToolFixture fixture;
    // Find the smallest address-space limit, to the page, under which the tool
    // starts; not far below it the process still runs but cannot have its block.
    long low = 1L << 20;
    long high = 256L << 20;
    {
        PtySession session(25, 80);
        ASSERT_EQ(start_with_address_space(fixture, high, session), Outcome::started);
    }
    while (high - low > 4096) {
        const long middle = (low + high) / 2 / 4096 * 4096;
        PtySession session(25, 80);
        if (start_with_address_space(fixture, middle, session) == Outcome::started) {
            high = middle;
        } else {
            low = middle;
        }
    }
    for (long limit = high - 4096; limit > high - 128L * 4096; limit -= 4096) {
        PtySession session(25, 80);
        if (start_with_address_space(fixture, limit, session) != Outcome::refused) continue;
        EXPECT_EQ(session.cursor(), (Position{12, 7 + static_cast<int>(kMemoryRefusal.size())}));
        EXPECT_EQ(session.text(5, 1, 6), "before");
        EXPECT_EQ(session.text(21, 6, 10), "          ");
        return;
    }
    FAIL() << "no limit below " << high << " bytes gave the refusal";
#endif
}

}  // namespace
}  // namespace karvelon::pty
