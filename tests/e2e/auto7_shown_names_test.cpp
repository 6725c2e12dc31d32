// Names from a received set and from the directory reach the terminal with
// their control bytes and escape sequences as '?': whatever they hold, the
// screen shows them as text, in the normal colours, and nothing is cleared
// or moved. On disk such a name is written with '_' for each control byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/e2e/sevenplus_test_sets.h"
#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::pty::CompanionAtTerminal;
using karvelon::testing_support::read_file;
using karvelon::testing_support::TemporaryDirectory;
using karvelon::testing_support::write_file;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

// The hello set with its long name replaced.
std::string hello_named(const std::string& long_name) {
    std::string part = read_file(kFixtures / "hello/hello.7pl");
    std::size_t first = part.find('\n') + 1;
    std::size_t second = part.find('\n', first);
    std::string text = "/" + long_name;
    text.resize(62, '/');
    return part.substr(0, first) + karvelon::test_sets::control_line(text, "\xB0\xB1\xB2*") +
           part.substr(second);
}

// A window title (OSC ... BEL), a clear screen, a colour change.
const std::string kHostile =
    "a\x1b]0;pwned\x07"
    "b\x1b[2J"
    "c\x1b[31m"
    "d";

struct Case {
    const char* what;
    std::string part_name;
    std::string long_name;
    std::vector<std::string> rows;  // shown in this order, one after another
    std::string lands_as;
};

const Case kCases[] = {
    {"long name from the set",
     "hello.7pl",
     kHostile,
     {"hello.7pl: deel 1 van 1, 12 regels goed.",
      "Naam 'a??????????b????c?????d' wordt 'a_]0;pwned_b_[2Jc_[31md'.",
      "Klaar: 'a_]0;pwned_b_[2Jc_[31md', 700 bytes."},
     "a_]0;pwned_b_[2Jc_[31md"},
    {"part name from the directory",
     "x\x1b[2J\x1b[31m.7pl",
     "hello.txt",
     {"x?????????.7pl: deel 1 van 1, 12 regels goed.", "Klaar: 'hello.txt', 700 bytes."},
     "hello.txt"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7ShownNames : public testing::TestWithParam<Case> {};

TEST_P(Auto7ShownNames, EscapeSequencesInNamesHaveNoEffectOnTheScreen) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    write_file(dir.path() / c.part_name, hello_named(c.long_name));

    CompanionAtTerminal session(kAuto7, dir.path());
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited_with(0)) << *status << session.dump();

    // Each text on a row of its own, in order from the top: nothing was
    // cleared or moved in between.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        EXPECT_EQ(session.row_text(row).substr(0, c.rows[i].size()), c.rows[i]) << session.dump();
        for (int column = 1; column <= session.columns(); ++column) {
            EXPECT_EQ(session.cell(row, column).foreground, karvelon::pty::kDefaultColour)
                << "row " << row << " column " << column;
        }
    }
    EXPECT_EQ(session.cursor().row, static_cast<int>(c.rows.size()) + 1);
    EXPECT_TRUE(read_file(dir.path() / c.lands_as) == read_file(kFixtures / "originals/hello.txt"));
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7ShownNames, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.what; });
                         });

}  // namespace
