// The interpreter's questions at the terminal, answered as an operator
// would: before copy replaces a file (J, N, A) and before del of every file
// (J, N); an interrupted question leaves the terminal's modes as they were.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// The interpreter running one line in a terminal, in a directory of its own.
struct Asked {
    TemporaryDirectory directory;
    PtySession session{25, 80};

    void start(const std::string& line) {
        session.start({.program = kInterpreterPath,
                       .arguments = {"/C", line},
                       .environment = terminal_environment(),
                       .working_directory = directory.path(),
                       .stdout_file = {}});
    }
    fs::path path(const std::string& name) const { return directory.path() / name; }
    ExitStatus finish() {
        auto status = session.wait_for_exit();
        if (!status) ADD_FAILURE() << "the interpreter did not end\n" << session.dump();
        return status.value_or(ExitStatus(-1));
    }
};

struct OverwriteCase {
    const char* name;
    std::vector<std::string> answers;  // one per question asked, in order
    std::vector<bool> replaced;        // for a.txt, b.txt, c.txt
};

class OverwriteQuestion : public testing::TestWithParam<OverwriteCase> {};

// Three files copied into a directory that holds all three already.
TEST_P(OverwriteQuestion, EachAnswerDecidesForItsFile) {
    const OverwriteCase& c = GetParam();
    Asked run;
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    fs::create_directories(run.path("D"));
    for (const std::string& name : names) {
        write_file(run.path(name), "new " + name);
        write_file(run.path("D") / name, "old " + name);
    }
    run.start("copy *.txt D");
    int row = 1;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        // Each question on its own row, below the answer to the one before
        // and the name of the file that answer let be copied.
        const std::string question = "D\\" + names[i] + " overschrijven (Ja/Nee/Alles)?";
        ASSERT_TRUE(wait_for_prompt(run.session, row, 1, question)) << run.session.dump();
        answer(run.session, c.answers[i]);
        row += c.replaced[i] ? 2 : 1;
    }
    ExitStatus status = run.finish();
    bool all = true;
    int copied = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(read_file(run.path("D") / names[i]),
                  (c.replaced[i] ? "new " : "old ") + names[i]);
        all = all && c.replaced[i];
        copied += c.replaced[i] ? 1 : 0;
    }
    EXPECT_TRUE(status.exited_with(all ? 0 : 1)) << status;
    EXPECT_NE(find_row(run.session, std::to_string(copied) + " bestand(en) gekopieerd"), 0)
        << run.session.dump();
    // No question more than the answers given.
    EXPECT_EQ(find_row(run.session, names.size() > c.answers.size()
                                        ? names[c.answers.size()] + " overschrijven"
                                        : "no such question"),
              0)
        << run.session.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteQuestion,
    testing::Values(OverwriteCase{"YesNoYes", {"J", "N", "j"}, {true, false, true}},
                    OverwriteCase{"AllAtTheFirst", {"A"}, {true, true, true}},
                    OverwriteCase{"AllAtTheSecond", {"n", "alles"}, {false, true, true}},
                    OverwriteCase{
                        "WordsCountByTheirFirstLetter", {"Ja", "Nee", "  ja"}, {true, false, true}},
                    OverwriteCase{"AnythingElseKeeps", {"", "Y", "x"}, {false, false, false}}),
    [](const testing::TestParamInfo<OverwriteCase>& param) { return param.param.name; });

struct DeleteCase {
    const char* name;
    std::string line;
    std::string answer;
    bool deleted;
};

class DeleteAllQuestion : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteAllQuestion, OnlyJDeletes) {
    const DeleteCase& c = GetParam();
    Asked run;
    write_file(run.path("a.txt"), "a");
    write_file(run.path("README"), "r");
    run.start(c.line);
    ASSERT_TRUE(wait_for_prompt(run.session, 1, 1,
                                "Alle bestanden in de map worden gewist! Weet u het zeker (J/N)?"))
        << run.session.dump();
    answer(run.session, c.answer);
    ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited_with(c.deleted ? 0 : 1)) << status;
    EXPECT_EQ(fs::exists(run.path("a.txt")), !c.deleted);
    EXPECT_EQ(fs::exists(run.path("README")), !c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAllQuestion,
                         testing::Values(DeleteCase{"StarDotStarYes", "del *.*", "J", true},
                                         DeleteCase{"StarYesSmall", "del *", "j", true},
                                         DeleteCase{"StarDotStarNo", "del *.*", "N", false},
                                         DeleteCase{"AllIsNoYesHere", "erase *.*", "A", false},
                                         DeleteCase{"EmptyAnswer", "del *.*", "", false},
                                         // A directory's name means its files, as in DOS.
                                         DeleteCase{"DirectoryNameYes", "del .", "J", true},
                                         DeleteCase{"DirectoryNameNo", "del .", "n", false}),
                         [](const testing::TestParamInfo<DeleteCase>& param) {
                             return param.param.name;
                         });

// Ctrl-C at the question ends the interpreter there: the file stays, and
// the terminal's modes are the ones it found.
struct Case {
    const char* line;
    const char* question;
};

const Case kCases[] = {
    {"copy a.txt b.txt", "b.txt overschrijven (Ja/Nee/Alles)?"},
    {"del *.*", "Alle bestanden in de map worden gewist! Weet u het zeker (J/N)?"},
};

void PrintTo(const Case& l, std::ostream* out) {
    *out << l.line;
}

// One test per row, so that one runs alone.
class InterpreterQuestion : public testing::TestWithParam<Case> {};

TEST_P(InterpreterQuestion, InterruptedQuestionLeavesFileAndModes) {
    const Case& l = GetParam();
    SCOPED_TRACE(l.line);
    Asked run;
    write_file(run.path("a.txt"), "a");
    write_file(run.path("b.txt"), "b");
    const termios before = run.session.terminal_modes();
    run.start(l.line);
    ASSERT_TRUE(wait_for_prompt(run.session, 1, 1, l.question)) << run.session.dump();
    run.session.send("\x03");
    ExitStatus status = run.finish();
    EXPECT_TRUE(status.signalled() && status.signal() == SIGINT) << status;
    EXPECT_EQ(describe_mode_difference(before, run.session.terminal_modes()), "");
    EXPECT_EQ(read_file(run.path("a.txt")), "a");
    EXPECT_EQ(read_file(run.path("b.txt")), "b");
}

INSTANTIATE_TEST_SUITE_P(Rows, InterpreterQuestion, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& l) { return l.line; });
                         });

}  // namespace
}  // namespace karvelon::pty
