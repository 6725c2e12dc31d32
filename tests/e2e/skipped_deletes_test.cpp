// When "cd B" does not take the interpreter into a directory directly below
// the start, the decoding stage's deletes and its way back are skipped: they
// would act on the operator's own files in the start, its parent or beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
    // The names that copies find taken and ask about, in turn; answered "n".
    std::vector<std::string> taken;
    // Whether B names one directory after "md B", so that the copies run.
    bool into_b;
};

// Shown since the last keys at row, column with the cursor right after it.
bool shows(const PtySession& session, int row, int column, std::string_view text) {
    const int width = static_cast<int>(text.size());
    return session.cursor() == Position{row, column + width} &&
           session.drawn_since_keys(row, column, width) && session.text(row, column, width) == text;
}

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
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, c.base)) << session.dump();
    // Each copy onto a taken name asks at the start of row 24, where every
    // command of the stage begins.
    for (const std::string& name : c.taken) {
        const std::string question = name + " overschrijven (Ja/Nee/Alles)?";
        ASSERT_TRUE(session.wait_until([&] { return shows(session, 24, 1, question); }))
            << session.dump();
        answer(session, "n");
    }
    // The failed "cd B" keeps its message on the screen until Enter.
    int pauses = 0;
    ASSERT_TRUE(answer_prompt_after_pauses(session, 24, 11, kUnpackPrompt, "n", pauses))
        << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    EXPECT_EQ(fixture.command_log(),
              handed_over(decoding_commands(c.base, ".p* ", true, false, true, true, c.into_b)));
    const auto after = snapshot(fixture.root());
    for (const auto& [path, content] : before) {
        SCOPED_TRACE(path.string());
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << "deleted";
        EXPECT_EQ(found->second, content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bases, FailedCd,
    testing::Values(FailedCdCase{"Empty", "", {}, false}, FailedCdCase{"Dot", ".", {}, true},
                    FailedCdCase{"DotDot", "..", {"..\\7plus.exe", "..\\auto7.exe"}, true},
                    // A file of that name gets no copies at all.
                    FailedCdCase{"AFile", "NOTES", {}, false},
                    FailedCdCase{"Missing", "NOWHERE/X", {}, false}),
    [](const testing::TestParamInfo<FailedCdCase>& param) { return param.param.name; });

// B removed by another window while auto7 runs: "cd.." cannot lead back to
// the start by way of B, and the delete of the set, which belongs in the
// start, runs nowhere else.
TEST(VanishedB, TheSetIsNotDeletedWhereTheWayBackLed) {
    ToolFixture fixture;
    write_file(fixture.start() / "TEST.P01", "part one\n");
    write_file(fixture.start() / "TEST.P02", "part two\n");
    write_file(fixture.start() / "7plus.exe", "operator's own decoder\n");
    write_file(fixture.start() / "auto7.exe", "operator's own auto decoder\n");
    write_script(fixture.bin() / "auto7", "rm -rf \"$PWD\"\n");

    PtySession session(25, 80);
    session.start(fixture.command());
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "TEST")) << session.dump();
    // The failed "cd B" keeps its message on the screen until Enter.
    int pauses = 0;
    ASSERT_TRUE(answer_prompt_after_pauses(session, 24, 11, kUnpackPrompt, "n", pauses))
        << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    const auto log = fixture.command_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "/C del TEST.p* "), 0) << session.dump();
    EXPECT_EQ(read_file(fixture.start() / "TEST.P01"), "part one\n");
    EXPECT_EQ(read_file(fixture.start() / "TEST.P02"), "part two\n");
}

}  // namespace
}  // namespace karvelon::pty
