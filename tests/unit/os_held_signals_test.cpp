/*
 * Tests that HeldSignals blocks signals for its lifetime and then restores the mask it found. The
 * fixture gives SIGUSR1 a counting handler, the tests raise it inside a hold, and the counter with
 * blocked_now shows whether it was delivered or kept waiting.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <atomic>
#include <optional>

#include "os/held_signals.h"

namespace karvelon::os {
namespace {

// Global because a signal handler gets no pointer to the fixture, and atomic because it may run
// between any two steps of a test.
std::atomic<int> g_arrived{0};

void count_arrival(int /*signal_number*/) {
    g_arrived.fetch_add(1);
}

// SIGUSR1 with a handler that counts, as it was before the test.
class HeldSignalsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_arrived = 0;
        struct sigaction counting {};
        counting.sa_handler = count_arrival;
        sigemptyset(&counting.sa_mask);
        sigaction(SIGUSR1, &counting, &previous_);
        // With no new set given, the call changes nothing and only reports the current mask.
        sigprocmask(SIG_SETMASK, nullptr, &mask_before_);
    }
    void TearDown() override {
        // The mask goes back first, while the counting handler is still in place. A SIGUSR1 still
        // pending then reaches that handler and not the default action, which would end the
        // process.
        sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
        sigaction(SIGUSR1, &previous_, nullptr);
    }
    static bool blocked_now(int signal_number) {
        sigset_t now;
        sigprocmask(SIG_SETMASK, nullptr, &now);
        return sigismember(&now, signal_number) == 1;
    }

    struct sigaction previous_ {};
    sigset_t mask_before_{};
};

TEST_F(HeldSignalsTest, ASignalThatComesWhileHeldArrivesWhenTheHoldEnds) {
    const std::array<int, 1> user_signal = {SIGUSR1};
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "the listed signal" : "every signal");
        g_arrived = 0;
        {
            // The optional lets either constructor be chosen in a branch while the hold lasts
            // until the block's closing brace.
            std::optional<HeldSignals> held;
            if (listed) {
                held.emplace(user_signal);
            } else {
                held.emplace();
            }
            // A blocked signal stays pending. It is delivered as the mask is restored, so the
            // count can be checked right after the block.
            raise(SIGUSR1);
            EXPECT_EQ(g_arrived.load(), 0) << "delivered through the hold";
            EXPECT_TRUE(blocked_now(SIGUSR1));
        }
        EXPECT_EQ(g_arrived.load(), 1) << "lost, or not delivered at the hold's end";
        EXPECT_FALSE(blocked_now(SIGUSR1));
    }
}

TEST_F(HeldSignalsTest, OnlyTheListedSignalsAreHeldAndTheMaskIsRestoredAsItWas) {
    // A signal the caller had blocked already stays blocked after the hold.
    sigset_t already;
    sigemptyset(&already);
    sigaddset(&already, SIGUSR2);
    sigprocmask(SIG_BLOCK, &already, nullptr);
    {
        const std::array<int, 2> listed = {SIGINT, SIGTERM};
        const HeldSignals held(listed);
        EXPECT_TRUE(blocked_now(SIGINT));
        EXPECT_TRUE(blocked_now(SIGTERM));
        EXPECT_FALSE(blocked_now(SIGUSR1));
        // SIGUSR1 is not blocked, so its handler has run by the time raise returns.
        raise(SIGUSR1);
        EXPECT_EQ(g_arrived.load(), 1) << "a signal not listed was held";
    }
    EXPECT_FALSE(blocked_now(SIGINT));
    EXPECT_FALSE(blocked_now(SIGTERM));
    EXPECT_TRUE(blocked_now(SIGUSR2));
}

}  // namespace
}  // namespace karvelon::os
