// What the runner hands every command beside the command line: its own report
// channel and the logical directory as PWD, each exactly once whatever the
// tool inherited; and no command at all when the channel cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// Each command's environment as the interpreter got it, one block a command.
struct EnvironmentLog {
    explicit EnvironmentLog(const ToolFixture& fixture) : file(fixture.root() / "env.log") {
        // As the interpreter's process received it, not as a shell would
        // show it after making its own variables of it.
        write_script(fixture.bin() / "env-cmd",
                     "echo ---- >>'" + file.string() + "'\ntr '\\000' '\\n' </proc/$$/environ >>'" +
                         file.string() + "'\nexec '" + (fixture.bin() / "recording-cmd").string() +
                         "' \"$@\"\n");
        comspec = (fixture.bin() / "env-cmd").string();
    }
    std::vector<std::vector<std::string>> blocks() const {
        std::vector<std::vector<std::string>> result;
        std::string text = read_file(file);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line == "----") {
                result.emplace_back();
            } else if (!result.empty()) {
                result.back().push_back(line);
            }
            start = end + 1;
        }
        return result;
    }
    fs::path file;
    std::string comspec;
};

std::vector<std::string> entries_named(const std::vector<std::string>& block,
                                       std::string_view name) {
    std::vector<std::string> found;
    const std::string prefix = std::string(name) + "=";
    for (const std::string& line : block) {
        if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
    }
    return found;
}

TEST(ReportChannel, InheritedEntriesAreReplacedAndTheDirectoryCarriesOver) {
    ToolFixture fixture;
    EnvironmentLog log(fixture);
    Command command = fixture.command(log.comspec);
    // A stale channel and a directory that is not the current one.
    command.environment.push_back("KARVELON_REPORT_FD=9");
    command.environment.push_back("PWD=/");
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value()) << session.dump();

    const auto commands = fixture.command_log();
    const auto blocks = log.blocks();
    ASSERT_EQ(blocks.size(), commands.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(commands[i]);
        EXPECT_EQ(entries_named(blocks[i], "KARVELON_REPORT_FD").size(), 1u);
        ASSERT_EQ(entries_named(blocks[i], "PWD").size(), 1u);
    }
    const std::string start = fixture.start().string();
    EXPECT_EQ(entries_named(blocks[0], "PWD")[0], start);
    // After "cd TEST" the next command, auto7, starts inside TEST.
    const auto auto7 = std::find(commands.begin(), commands.end(), "/C auto7");
    ASSERT_NE(auto7, commands.end());
    EXPECT_EQ(entries_named(blocks[auto7 - commands.begin()], "PWD")[0], start + "/TEST");
    // The directory carried over, so the way back out of TEST ran (the quick
    // ending after "n" runs no "cd.." of its own).
    EXPECT_NE(std::find(commands.begin(), commands.end(), "/C cd.."), commands.end());
}

// Each command inherits the terminal as its three standard streams and its
// own report channel, and no other descriptor of the tool's: not the
// terminal it opened, not its signal pipe, not the end of the channel it
// reads. A command that held them could keep the tool's pipes open after it.
TEST(ReportChannel, ACommandInheritsNoDescriptorButItsChannel) {
    ToolFixture fixture;
    const fs::path log = fixture.root() / "descriptors.log";
    write_script(fixture.bin() / "fd-cmd",
                 std::string("exec '") + KARVELON_DESCRIPTOR_LOG + "' '" + log.string() + "' '" +
                     (fixture.bin() / "recording-cmd").string() + "' \"$@\"\n");
    PtySession session(25, 80);
    session.start(fixture.command((fixture.bin() / "fd-cmd").string()));
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "n")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value()) << session.dump();

    const auto commands = fixture.command_log();
    const auto inherited = lines_of(log);
    ASSERT_EQ(inherited.size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i]);
        // One descriptor, "N=pipe:[...]": the channel's write end.
        EXPECT_NE(inherited[i].find("=pipe:["), std::string::npos) << inherited[i];
        EXPECT_EQ(inherited[i].find(' '), std::string::npos) << inherited[i];
    }
}

struct StartCase {
    const char* name;
    std::string pwd;       // as inherited; empty: none
    std::string expected;  // as handed to the first command
};

class StartingDirectory : public testing::TestWithParam<StartCase> {};

// PWD is taken when it names the current directory by a logical path.
TEST_P(StartingDirectory, FirstCommandGetsIt) {
    ToolFixture fixture;
    fs::create_directory_symlink(fixture.start(), fixture.root() / "link");
    fs::create_directory(fixture.root() / "other");
    const auto expand = [&](std::string text) {
        const std::string token = "ROOT";
        for (std::size_t at; (at = text.find(token)) != std::string::npos;) {
            text.replace(at, token.size(), fixture.root().string());
        }
        return text;
    };
    const StartCase& c = GetParam();
    EnvironmentLog log(fixture);
    Command command = fixture.command(log.comspec);
    if (!c.pwd.empty()) command.environment.push_back("PWD=" + expand(c.pwd));
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "3")) << session.dump();
    ASSERT_TRUE(session.wait_for_exit().has_value()) << session.dump();
    const auto blocks = log.blocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(entries_named(blocks[0], "PWD"), std::vector<std::string>{expand(c.expected)});
}

INSTANTIATE_TEST_SUITE_P(
    Pwd, StartingDirectory,
    testing::Values(StartCase{"ThroughALink", "ROOT/link", "ROOT/link"},
                    StartCase{"ExtraSlashes", "ROOT//link/", "ROOT/link"},
                    StartCase{"None", "", "ROOT/start"},
                    StartCase{"AnotherDirectory", "ROOT/other", "ROOT/start"},
                    StartCase{"WithDotDot", "ROOT/other/../link", "ROOT/start"},
                    StartCase{"Relative", "start", "ROOT/start"},
                    StartCase{"Missing", "ROOT/nowhere", "ROOT/start"}),
    [](const testing::TestParamInfo<StartCase>& param) { return param.param.name; });

// Too few descriptors left for the report channel: without it the directory
// a command leaves would be lost, so no command runs and the tool ends with
// error 67 at the first command, the listing after the yes.
TEST(ReportChannel, NoDescriptorsLeftIsError67AndNothingRuns) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks need a pipe of their own, and without one
    // they report the tool's first virtual call as an error.
    GTEST_SKIP() << "the sanitizers cannot run under so low a descriptor limit";
#endif
    for (const int limit : {6, 7}) {
        SCOPED_TRACE(limit);
        ToolFixture fixture;
        Command command = fixture.command();
        command.arguments = {"--nofile=" + std::to_string(limit), "--", command.program.string()};
        command.program = "/usr/bin/prlimit";
        PtySession session(25, 80);
        session.start(command);
        ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
        const std::string report = "Error 67  at pgm-ctr: 210 ";
        EXPECT_EQ(session.text(2, 1, static_cast<int>(report.size())), report) << session.dump();
        EXPECT_TRUE(fixture.command_log().empty());
    }
}

}  // namespace
}  // namespace karvelon::pty
