// The refusal of an old system, brought about for real: the tool runs in a
// private mount namespace in which the kernel's own release file says 1.2.3.
// Nothing of the tool is replaced or preloaded, so it works for a statically
// linked tool too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

constexpr std::string_view kVersionRefusal = "Requires DOS #2.XX/3.XX";

// unshare's options for a private mount namespace: as root a plain one,
// otherwise inside a user namespace of our own.
std::vector<std::string> namespace_options() {
    std::vector<std::string> options;
    if (::geteuid() != 0) options.emplace_back("--map-root-user");
    options.emplace_back("--mount");
    options.emplace_back("--propagation=private");
    return options;
}

// The command, run with `release` bound over the kernel's release file.
Command with_release(Command command, const std::filesystem::path& release) {
    std::vector<std::string> arguments = namespace_options();
    arguments.insert(
        arguments.end(),
        {"/bin/sh", "-c", "mount --bind \"$0\" /proc/sys/kernel/osrelease && exec \"$@\"",
         release.string(), command.program.string()});
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    command.program = "/usr/bin/unshare";
    command.arguments = std::move(arguments);
    return command;
}

// Empty when a namespace with the file bound over can be had here; otherwise
// what stood in the way.
std::string namespace_unavailable(const std::filesystem::path& release) {
    process::ProcessOptions options;
    options.argv = {"/usr/bin/unshare"};
    for (const std::string& option : namespace_options()) options.argv.push_back(option);
    options.argv.insert(options.argv.end(), {"/bin/sh", "-c",
                                             "mount --bind \"$0\" /proc/sys/kernel/osrelease && "
                                             "cat /proc/sys/kernel/osrelease",
                                             release.string()});
    options.environment = process::current_environment();
    const auto result = process::run_process(options);
    if (result.exited() && result.exit_code() == 0 && result.output == "1.2.3\n") return {};
    return result.output.empty() ? std::string("no output") : result.output;
}

TEST(OldKernel, IsRefusedAtTheCursorWithNothingDrawn) {
    ToolFixture fixture;
    const auto release = fixture.root() / "osrelease";
    write_file(release, "1.2.3\n");
    if (const std::string why = namespace_unavailable(release); !why.empty()) {
        GTEST_SKIP() << "a private mount namespace is not permitted here (unshare "
                     << (::geteuid() == 0 ? "--mount" : "--map-root-user --mount") << "): " << why;
    }
    PtySession session(25, 80);
    // Something on the screen and the cursor in the middle of a row: the
    // refusal must stand right there, nothing cleared, no line end.
    session.preload_screen("\x1b[5;1Hbefore\x1b[12;7H");
    session.start(with_release(fixture.command(), release));
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited_with(0));
    EXPECT_EQ(session.text(12, 7, static_cast<int>(kVersionRefusal.size())), kVersionRefusal)
        << session.dump();
    EXPECT_EQ(session.cursor(), (Position{12, 7 + static_cast<int>(kVersionRefusal.size())}));
    EXPECT_EQ(session.text(5, 1, 6), "before");
    EXPECT_EQ(fixture.command_log().size(), 0u);
}

// The same namespace with a release from 2 on: the tool starts as usual, so
// the refusal above comes from the release and from nothing else.
TEST(OldKernel, ReleaseTwoAndLaterStart) {
    ToolFixture fixture;
    const auto probe = fixture.root() / "probe";
    write_file(probe, "1.2.3\n");
    if (const std::string why = namespace_unavailable(probe); !why.empty()) {
        GTEST_SKIP() << "a private mount namespace is not permitted here: " << why;
    }
    for (const char* text : {"2.0.0\n", "3.10.0-1160.el7.x86_64\n", "10.1\n"}) {
        SCOPED_TRACE(text);
        const auto release = fixture.root() / "osrelease";
        write_file(release, text);
        PtySession session(25, 80);
        session.start(with_release(fixture.command(), release));
        ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "n")) << session.dump();
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited_with(0));
    }
}

}  // namespace
}  // namespace karvelon::pty
