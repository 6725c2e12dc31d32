// On a large set auto7 shows at a terminal one line of progress that it
// rewrites and clears when done (when the work takes long enough for it);
// without a terminal, or on a small set, it shows nothing of the kind and
// lists every part.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::Command;
using karvelon::pty::PtySession;
using karvelon::testing_support::TemporaryDirectory;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

struct Seen {
    std::vector<std::string> progress;  // each progress text, in the order shown
    bool elsewhere = false;             // a progress text on a row it should not be on
};

// Replays what the program wrote on a terminal of its own, one piece at a
// time (each ends where a line is begun again), and notes the progress
// texts that the screen showed on row.
Seen progress_shown(const std::string& output, int row) {
    PtySession screen(25, 80);
    Seen seen;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\r', start + 1);
        if (end == std::string::npos) end = output.size();
        screen.preload_screen(std::string_view(output).substr(start, end - start));
        start = end;
        for (int r = 1; r <= screen.rows(); ++r) {
            std::string text = screen.row_text(r);
            if (text.find("Decoderen:") == std::string::npos) continue;
            if (r != row) seen.elsewhere = true;
            text.erase(text.find_last_not_of(' ') + 1);
            if (seen.progress.empty() || seen.progress.back() != text)
                seen.progress.push_back(text);
        }
    }
    return seen;
}

TEST(Auto7Progress, LargeSetAtATerminalShowsOneLineThatItRewritesAndClears) {
    TemporaryDirectory dir;
    const std::string contents = karvelon::test_sets::file_bytes(300'000);
    ASSERT_EQ(karvelon::test_sets::write_set(dir.path(), "BIG.BIN", contents).size(), 10u);

    PtySession session(25, 80);
    Command command;
    command.program = kAuto7;
    command.environment = karvelon::pty::terminal_environment();
    command.working_directory = dir.path();
    session.start(command);
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited_with(0)) << *status << session.dump();

    // Done: the progress line is gone, and the result stands in its place.
    EXPECT_EQ(session.row_text(1).substr(0, 31), "Klaar: 'big.bin', 300000 bytes.");
    for (int row = 2; row <= session.rows(); ++row)
        EXPECT_EQ(session.last_nonblank_column(row), 0) << session.dump();
    EXPECT_EQ(session.cursor(), (karvelon::pty::Position{2, 1}));
    EXPECT_TRUE(karvelon::pty::read_file(dir.path() / "big.bin") == contents);

    // The line shows only once the decoding has taken half a second, which
    // this one may or may not on a busy machine: what shows is in order.
    Seen seen = progress_shown(session.output(), 1);
    EXPECT_FALSE(seen.elsewhere);
    std::vector<std::string> expected;
    for (int k = 1; k <= 10; ++k)
        expected.push_back("Decoderen: deel " + std::to_string(k) + " van 10 (" +
                           std::to_string(k * 10) + "%)");
    auto next = expected.begin();
    for (const auto& shown : seen.progress) {
        next = std::find(next, expected.end(), shown);
        ASSERT_NE(next, expected.end()) << shown;
        ++next;
    }
}

TEST(Auto7Progress, NothingOfTheKindWithoutATerminalOrOnASmallSet) {
    struct Case {
        const char* what;
        bool large;
        bool terminal;
    } cases[] = {
        {"large set, no terminal", true, false},
        {"small set at a terminal", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory dir;
        const std::string contents = karvelon::test_sets::file_bytes(c.large ? 300'000 : 40'000);
        auto names = karvelon::test_sets::write_set(dir.path(), "BIG.BIN", contents);
        std::string output;
        if (c.terminal) {
            PtySession session(25, 80);
            Command command;
            command.program = kAuto7;
            command.environment = karvelon::pty::terminal_environment();
            command.working_directory = dir.path();
            session.start(command);
            auto status = session.wait_for_exit();
            ASSERT_TRUE(status);
            EXPECT_TRUE(status->exited_with(0)) << *status;
            EXPECT_TRUE(progress_shown(session.output(), 1).progress.empty());
            for (std::size_t k = 0; k < names.size(); ++k)
                EXPECT_EQ(session.row_text(static_cast<int>(k) + 1).substr(0, names[k].size()),
                          names[k])
                    << session.dump();
        } else {
            karvelon::process::ProcessOptions options;
            options.argv = {kAuto7.string()};
            options.environment = {"TZ=UTC"};
            options.working_directory = dir.path();
            auto run = karvelon::process::run_process(options);
            EXPECT_EQ(run.exit_code(), 0) << run.output;
            EXPECT_EQ(run.output.find("Decoderen"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find('\r'), std::string::npos);
            for (std::size_t k = 0; k < names.size(); ++k)
                EXPECT_NE(run.output.find(names[k] + ": deel " + std::to_string(k + 1) + " van " +
                                          std::to_string(names.size()) + ", "),
                          std::string::npos)
                    << run.output;
        }
    }
}

}  // namespace
