// The memory refusal, brought about for real through an address-space limit;
// the old-kernel refusal is in old_kernel_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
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
    // A child that cannot start ends at once: stop waiting then.
    session.wait_until(
        [&] { return session.text(21, 6, 10) == "7PL-file(s" || !session.running(); });
    if (session.text(21, 6, 10) == "7PL-file(s") {
        EXPECT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "n")) << session.dump();
        session.wait_for_exit();
        return Outcome::started;
    }
    // All it wrote is on the screen once it has been waited for.
    const auto status = session.wait_for_exit();
    const bool refused =
        session.text(12, 7, static_cast<int>(kMemoryRefusal.size())) == kMemoryRefusal;
    if (refused && status && status->exited_with(0)) return Outcome::refused;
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
    long refused_at = 0;
    for (long limit = high - 4096; limit > high - 128L * 4096; limit -= 4096) {
        PtySession session(25, 80);
        if (start_with_address_space(fixture, limit, session) != Outcome::refused) continue;
        EXPECT_EQ(session.cursor(), (Position{12, 7 + static_cast<int>(kMemoryRefusal.size())}));
        EXPECT_EQ(session.text(5, 1, 6), "before");
        EXPECT_EQ(session.text(21, 6, 10), "          ");
        refused_at = limit;
        break;
    }
    ASSERT_NE(refused_at, 0) << "no limit below " << high << " bytes gave the refusal";
    // The refusal holds only over the band that the check's 38,000-byte
    // block and what runs before it need: under a megabyte, where a check
    // that asked for a hundred times that much would refuse over 3.8 MB.
    // Below the band the program cannot run at all; find its edge.
    long runs_not = std::max(1L << 20, high - (8L << 20));
    long refused_low = refused_at;
    while (refused_low - runs_not > 4096) {
        const long middle = (runs_not + refused_low) / 2 / 4096 * 4096;
        PtySession session(25, 80);
        if (start_with_address_space(fixture, middle, session) == Outcome::refused) {
            refused_low = middle;
        } else {
            runs_not = middle;
        }
    }
    EXPECT_LT(high - refused_low, 1L << 20)
        << "refused from " << refused_low << " to " << high << " bytes";
#endif
}

}  // namespace
}  // namespace karvelon::pty
