// On a large set auto7 shows at a terminal one line of progress that it
// rewrites and clears when done (when the work takes long enough for it);
// without a terminal, or on a small set, it shows nothing of the kind and
// lists every part.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::CompanionAtTerminal;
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

    CompanionAtTerminal session(kAuto7, dir.path());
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

struct Case {
    const char* what;
    bool large;
    bool terminal;
};

const Case kCases[] = {
    {"large set, no terminal", true, false},
    {"small set at a terminal", false, true},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7Progress : public testing::TestWithParam<Case> {};

TEST_P(Auto7Progress, NothingOfTheKindWithoutATerminalOrOnASmallSet) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    const std::string contents = karvelon::test_sets::file_bytes(c.large ? 300'000 : 40'000);
    auto names = karvelon::test_sets::write_set(dir.path(), "BIG.BIN", contents);
    std::string output;
    if (c.terminal) {
        CompanionAtTerminal session(kAuto7, dir.path());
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

INSTANTIATE_TEST_SUITE_P(Rows, Auto7Progress, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.what; });
                         });

// Over a slow link: a large set at a terminal does not list its parts one by
// one; what they had to say comes at the end, parts in a row with the same
// lines missing on one line, as ranges.
TEST(Auto7Progress, LargeSetAtATerminalSaysAtTheEndWhatItsPartsHadToSay) {
    TemporaryDirectory dir;
    const std::string contents = karvelon::test_sets::file_bytes(300'000);
    auto names = karvelon::test_sets::write_set(dir.path(), "BIG.BIN", contents);
    ASSERT_EQ(names.size(), 10u);
    // Data lines 1 to 3 gone from parts 2, 3 and 4, and line 7 from part 9.
    auto drop = [&](const std::string& name, std::size_t first, std::size_t count) {
        auto lines = karvelon::testing_support::lines_of(dir.path() / name);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(first + count));
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        karvelon::testing_support::write_file(dir.path() / name, text);
    };
    for (const char* name : {"big.p02", "big.p03", "big.p04"}) drop(name, 2, 3);
    drop("big.p09", 8, 1);

    CompanionAtTerminal session(kAuto7, dir.path());
    ASSERT_TRUE(session.wait_until([&] {
        return karvelon::pty::find_row(session, "Druk op Enter") > 0;
    })) << session.dump();
    session.send("\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited_with(3)) << *status << session.dump();
    const std::string run =
        "big.p02 t/m big.p04, elk: 3 regels ontbreken of zijn onherstelbaar: 001-003.";
    EXPECT_EQ(session.row_text(1).substr(0, run.size()), run) << session.dump();
    EXPECT_EQ(session.row_text(2).substr(0, 28), "big.p09: regel 007 ontbreekt") << session.dump();
    EXPECT_EQ(session.row_text(3).substr(0, 41), "Niet gelukt: 10 regels ontbreken (deel 2,")
        << session.dump();
    // No part was listed one by one.
    EXPECT_EQ(session.output().find("regels goed"), std::string::npos) << session.dump();
}

}  // namespace
