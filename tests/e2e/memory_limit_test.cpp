// Under an address-space limit anywhere across the band where the tool's
// first allocations fail, the start-up ends with the refusal, or the tool
// starts: it never aborts or crashes, and its status is 0 whenever it ran at
// all. Below what the system's exec itself needs, nothing can run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kMemoryRefusal = "Program too big to fit in memory";

#if !defined(__SANITIZE_ADDRESS__)
enum class Outcome { loader_failed, refused, started };

struct LimitedRun {
    Outcome outcome;
    std::string detail;
};

// The tool under `bytes` of address space. The dynamic loader itself may fail
// first, with its own message and status 127, before the tool has run at all.
LimitedRun run_with_address_space(const ToolFixture& fixture, long bytes) {
    Command command = fixture.command();
    command.arguments = {"--as=" + std::to_string(bytes), "--", command.program.string()};
    command.program = "/usr/bin/prlimit";
    PtySession session(25, 80);
    session.start(command);
    session.wait_until([&] {
        return session.text(1, 1, static_cast<int>(kMemoryRefusal.size())) == kMemoryRefusal ||
               session.text(21, 6, 10) == "7PL-file(s" || !session.running();
    });
    if (session.text(21, 6, 10) == "7PL-file(s") {
        session.send("n\r");
        const auto status = session.wait_for_exit();
        if (status && status->exited_with(0)) return {Outcome::started, ""};
        return {Outcome::started, "ended badly: " + session.dump()};
    }
    const auto status = session.wait_for_exit();
    if (!status) return {Outcome::refused, "did not end: " + session.dump()};
    if (status->exited_with(127) &&
        session.dump().find("error while loading") != std::string::npos) {
        return {Outcome::loader_failed, ""};
    }
    if (status->exited_with(127) && session.dump().find("cannot allocate") != std::string::npos) {
        return {Outcome::loader_failed, ""};
    }
    std::ostringstream detail;
    detail << *status << "\n" << session.dump();
    if (status->exited_with(0) &&
        session.text(1, 1, static_cast<int>(kMemoryRefusal.size())) == kMemoryRefusal) {
        return {Outcome::refused, ""};
    }
    return {Outcome::refused, "neither refused nor started: " + detail.str()};
}
// The address space the program holds right after its exec, before any of
// its own code runs: below it the exec itself fails. Read while the program
// is stopped there under the test's trace.
std::optional<long> address_space_at_entry(const std::string& program) {
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    std::optional<long> bytes;
    if (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        std::ifstream file("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("VmSize:", 0) == 0) bytes = std::stol(line.substr(7)) * 1024;
        }
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return bytes;
}
#endif

TEST(MemoryLimit, EveryLimitAcrossTheStartUpBandRefusesOrStarts) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#else
    ToolFixture fixture;
    constexpr long kPage = 4096;
    // The smallest limit, to the page, under which the tool starts.
    long low = 1L << 20;
    long high = 256L << 20;
    ASSERT_EQ(run_with_address_space(fixture, high).outcome, Outcome::started);
    while (high - low > kPage) {
        const long middle = (low + high) / 2 / kPage * kPage;
        (run_with_address_space(fixture, middle).outcome == Outcome::started ? high : low) = middle;
    }
    // Down from there in steps of 10 KiB to what the exec itself needs.
    const std::optional<long> exec_needs = address_space_at_entry(kToolPath);
    ASSERT_TRUE(exec_needs.has_value());
    ASSERT_LT(*exec_needs, high);
    int refused = 0;
    constexpr long kStep = 10L * 1024;
    for (long limit = high; limit >= *exec_needs + kPage; limit -= kStep) {
        SCOPED_TRACE(limit);
        const LimitedRun run = run_with_address_space(fixture, limit);
        EXPECT_EQ(run.detail, "");
        if (run.outcome == Outcome::refused) ++refused;
        // A dynamic tool's loader may fail first, with its own message.
        if (run.outcome == Outcome::loader_failed) break;
    }
    EXPECT_GT(refused, 0) << "no limit gave the refusal";

#endif
}

}  // namespace
}  // namespace karvelon::pty
