// When "cd B" does not take the interpreter into a directory directly below
// the start, the decoding stage's deletes and its way back are skipped: they
// would act on the operator's own files in the start, its parent or beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// Every regular file under `top` and its content, the logs of the test left out.
std::map<fs::path, std::string> snapshot(const fs::path& top) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const fs::path name = entry.path().filename();
        if (name == "commands.log" || name == "programs.log") continue;
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[fs::relative(entry.path(), top)] = read_file(entry.path());
        }
    }
    return files;
}

struct FailedCdCase {
    const char* name;
    std::string base;
    // Files that the run's copies write over with today's interpreter, which
    // does not yet ask before overwriting; that they stay is its concern.
    std::set<fs::path> overwritten;
};

class FailedCd : public testing::TestWithParam<FailedCdCase> {};

TEST_P(FailedCd, DeletesAreSkippedAndEveryFileStays) {
    const FailedCdCase& c = GetParam();
    ToolFixture fixture;
    write_file(fixture.start() / "TEST.P01", "part one\n");
    write_file(fixture.start() / "TEST.P02", "part two\n");
    write_file(fixture.start() / "7plus.exe", "operator's own decoder\n");
    write_file(fixture.start() / "auto7.exe", "operator's own auto decoder\n");
    write_file(fixture.start() / ".profile", "dot file\n");
    write_file(fixture.start() / "NOTES", "a file, not a directory\n");
    write_file(fixture.root() / "7plus.exe", "the parent's decoder\n");
    write_file(fixture.root() / "auto7.exe", "the parent's auto decoder\n");
    write_file(fixture.root() / "NOTES.p01", "the parent's part\n");
    fixture.add_recording_standins({"auto7"});
    const auto before = snapshot(fixture.root());

    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(wait_for_prompt(session, 21, 1, kDecodePrompt)) << session.dump();
    answer(session, "j");
    ASSERT_TRUE(wait_for_prompt(session, 24, 1, kExtensionPrompt)) << session.dump();
    answer(session, "1");
    ASSERT_TRUE(wait_for_prompt(session, 23, 11, kBasePrompt)) << session.dump();
    answer(session, c.base);
    ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
    answer(session, "n");
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    EXPECT_EQ(fixture.command_log(), handed_over(decoding_commands(c.base, ".p* ", true, false)));
    const auto after = snapshot(fixture.root());
    for (const auto& [path, content] : before) {
        SCOPED_TRACE(path.string());
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << "deleted";
        if (!c.overwritten.contains(path)) {
            EXPECT_EQ(found->second, content);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, FailedCd,
                         testing::Values(FailedCdCase{"Empty", "", {}},
                                         FailedCdCase{"Dot", ".", {}},
                                         FailedCdCase{"DotDot", "..", {"7plus.exe", "auto7.exe"}},
                                         FailedCdCase{"AFile", "NOTES", {"start/NOTES"}},
                                         FailedCdCase{"Missing", "NOWHERE/X", {}}),
                         [](const testing::TestParamInfo<FailedCdCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace karvelon::pty
