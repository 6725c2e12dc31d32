// The one question auto7 asks, answered at a real (pseudo) terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::CompanionAtTerminal;
using karvelon::pty::find_row;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;

using TempDir = karvelon::testing_support::TemporaryDirectory;

const std::string kQuestion = "'hello.txt' bestaat al. Overschrijven? (j/n)";

struct Answer {
    const char* answer;
    int status;
    bool replaced;
    const char* result;
    const char* name;  // the test's, as "j" and "J" would give one name
};

const Answer kAnswers[] = {
    {"j", 0, true, "Klaar: 'hello.txt', 700 bytes.", "j"},
    {"J", 0, true, "Klaar: 'hello.txt', 700 bytes.", "capital J"},
    {"n", 4, false, "'hello.txt' niet overschreven.", "n"},
    {"", 4, false, "'hello.txt' niet overschreven.", "nothing"},
};

// The row in words, as its trace.
std::string what(const Answer& c) {
    return std::string("answer '") + c.answer + "'";
}

void PrintTo(const Answer& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class Auto7Terminal : public testing::TestWithParam<Answer> {};

TEST_P(Auto7Terminal, OverwriteOnlyAfterYes) {
    const Answer& c = GetParam();
    SCOPED_TRACE(what(c));
    TempDir dir;
    fs::copy_file(kFixtures / "hello/hello.7pl", dir.path() / "hello.7pl");
    write_file(dir.path() / "hello.txt", "the operator's own file\n");

    CompanionAtTerminal session(kAuto7, dir.path());
    ASSERT_TRUE(session.wait_until([&] { return find_row(session, kQuestion) != 0; }))
        << session.output();
    // The cursor waits right after the question for the answer.
    int row = find_row(session, kQuestion);
    EXPECT_EQ(session.cursor().row, row);
    EXPECT_EQ(session.cursor().column, static_cast<int>(kQuestion.size()) + 2);
    // Nothing has been replaced while the question stands.
    EXPECT_EQ(read_file(dir.path() / "hello.txt"), "the operator's own file\n");

    session.send(std::string(c.answer) + "\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited_with(c.status)) << *status;
    EXPECT_NE(find_row(session, c.result), 0) << session.output();
    EXPECT_EQ(read_file(dir.path() / "hello.txt") == read_file(kFixtures / "originals/hello.txt"),
              c.replaced);
    // The temporary file is gone either way.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7Terminal, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& row) {
                             return karvelon::testing_support::row_name(row.param.name);
                         });

}  // namespace
