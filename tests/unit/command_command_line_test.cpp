/*
 * Checks the pure steps around running an outside command: finding the interpreter in an
 * environment list, building its argument, turning a failed start or a device failure into an
 * error number, and deciding whether a cut command still means the same. The tests share no state.
 * Rows are plain data passed straight to the function under test, and a trace names the failing
 * row. The cut rows are a parameterised suite instead, so their table stands at namespace scope,
 * where both the suite and its naming function can reach it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "command/command_environment.h"
#include "command/command_line.h"
#include "tests/harness/row_name.h"

namespace karvelon::command {
namespace {

// The name match is case-sensitive and needs the whole name before the equals sign, so comspec=,
// COMSPEC2= and XCOMSPEC= are passed over. Blanks before the value are dropped but those after it
// stay. An entry with nothing after the sign yields an empty string, which callers must keep apart
// from nullopt, the result when there is no such entry.
TEST(FindComspec, FirstEntryNamedExactlyComspec) {
    struct Case {
        std::vector<std::string> environment;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"PATH=/bin", "HOME=/root"}, std::nullopt},
        {{"COMSPEC=/usr/bin/cmd"}, "/usr/bin/cmd"},
        {{"COMSPEC=   /usr/bin/cmd  "}, "/usr/bin/cmd  "},
        {{"comspec=/lower", "COMSPEC2=/two", "COMSPEC=/right"}, "/right"},
        {{"COMSPEC=/first", "COMSPEC=/second"}, "/first"},
        {{"COMSPEC="}, ""},
        {{"COMSPEC=    "}, ""},
        {{"COMSPEC"}, std::nullopt},
        {{"XCOMSPEC=/no"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Calling front() on an empty vector is undefined, so the row without entries needs its
        // own label.
        SCOPED_TRACE(c.environment.empty() ? std::string("(empty)") : c.environment.front());
        EXPECT_EQ(find_comspec(c.environment), c.expected);
    }
}

// The limit applies to the command text, not to the result: 300 bytes are cut to 255, and the
// three bytes of the prefix then make 258. An empty command gives nullopt, while a single blank
// counts as a command and is passed on.
TEST(InterpreterArgument, SlashCAndAtMost255Bytes) {
    EXPECT_EQ(interpreter_argument(""), std::nullopt);
    EXPECT_EQ(interpreter_argument("dir/w"), "/C dir/w");
    EXPECT_EQ(interpreter_argument("del TEST.p* "), "/C del TEST.p* ");
    EXPECT_EQ(interpreter_argument(" "), "/C  ");
    const std::string long_text(300, 'a');
    EXPECT_EQ(interpreter_argument(long_text), "/C " + std::string(255, 'a'));
    EXPECT_EQ(interpreter_argument(std::string(255, 'b'))->size(), 258u);
}

// ENOENT alone cannot tell a missing program from a missing directory, so the flag decides between
// 53 and 76. ENOTDIR gives 76 even with the flag false.
TEST(StartFailureError, FromTheErrorThatStartingReturned) {
    struct Case {
        int error_number;
        bool directory_missing;
        int expected;
    };
    const Case cases[] = {
        {ENOENT, false, 53},  {ENOENT, true, 76},  {ENOTDIR, false, 76}, {EACCES, false, 75},
        {EMFILE, false, 67},  {ENFILE, false, 67}, {ENOMEM, false, 7},   {E2BIG, false, 7},
        {ENOEXEC, false, 51}, {ELOOP, false, 51},  {ETXTBSY, false, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_number);
        EXPECT_EQ(start_failure_error(c.error_number, c.directory_missing), c.expected);
    }
}

// An empty or unknown kind gives 51, the same number as bad-command and bad-length, so a new kind
// still gets a defined error.
TEST(DeviceFailureError, EveryKindAndTheRest) {
    const std::pair<std::string_view, int> cases[] = {
        {"write-protected", 70},  {"no-unit", 57},
        {"not-ready", 71},        {"bad-command", 51},
        {"data-error", 72},       {"bad-length", 51},
        {"seek-error", 72},       {"unknown-medium", 72},
        {"sector-not-found", 72}, {"out-of-paper", 27},
        {"write-fault", 72},      {"read-fault", 72},
        {"general-failure", 57},  {"", 51},
        {"something-new", 51},
    };
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(device_failure_error(kind), expected);
    }
}

// A command cut to 255 bytes still names what it named only when the cut
// takes blanks alone.
const std::string kN200(200, 'N');

struct KeepsTheNamesOnlyWhenNothingButBlanksGoCase {
    const char* name;
    std::string text;
    bool keeps;
};

// The lengths are chosen around byte 255. "md " and 252 letters fill it exactly; 3 + 200 + 52 puts
// the tab at byte 256, where it is lost harmlessly. In the last two rows 4 + 200 + 51 and 7 + 200
// + 48 also make 255, so the x and the /y fall just past the cut and the command would change its
// meaning.
const KeepsTheNamesOnlyWhenNothingButBlanksGoCase kKeepsTheNamesOnlyWhenNothingButBlanksGoCases[] =
    {
        {"short", "copy a b", true},
        {"exactly 255", "md " + std::string(252, 'x'), true},
        {"blanks after 255", "md " + kN200 + std::string(60, ' '), true},
        {"a tab after 255", "md " + kN200 + std::string(52, ' ') + "\t", true},
        {"a name shortened", "copy " + kN200 + ".7pl " + kN200, false},
        {"a word dropped", "del " + kN200 + std::string(51, ' ') + "x", false},
        {"a switch dropped", "copy a " + kN200 + std::string(48, ' ') + "/y", false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; without it a failing row would print as raw bytes.
void PrintTo(const KeepsTheNamesOnlyWhenNothingButBlanksGoCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class CommandCut : public testing::TestWithParam<KeepsTheNamesOnlyWhenNothingButBlanksGoCase> {};

TEST_P(CommandCut, KeepsTheNamesOnlyWhenNothingButBlanksGo) {
    const KeepsTheNamesOnlyWhenNothingButBlanksGoCase& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cut_keeps_names(c.text), c.keeps);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommandCut, testing::ValuesIn(kKeepsTheNamesOnlyWhenNothingButBlanksGoCases),
    [](const testing::TestParamInfo<KeepsTheNamesOnlyWhenNothingButBlanksGoCase>& row) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so the row
        // names, which hold blanks, go through this helper.
        return karvelon::testing_support::row_name_in(
            kKeepsTheNamesOnlyWhenNothingButBlanksGoCases, row.index,
            [](const KeepsTheNamesOnlyWhenNothingButBlanksGoCase& c) { return c.name; });
    });

// Inherited entries of the runner's own variables are replaced, never doubled.
TEST(CommandEnvironment, OneEntryOfTheNameInThePlaceOfTheFirst) {
    using Environment = std::vector<std::string>;
    struct Case {
        const char* name;
        Environment before;
        Environment after;
    };
    const Case cases[] = {
        {"none", {"A=1"}, {"A=1", "PWD=/x"}},
        {"one", {"PWD=/old", "A=1"}, {"PWD=/x", "A=1"}},
        {"two", {"A=1", "PWD=/old", "B=2", "PWD=/older"}, {"A=1", "PWD=/x", "B=2"}},
        {"empty value", {"PWD="}, {"PWD=/x"}},
        {"longer name", {"PWDX=1", "pwd=2"}, {"PWDX=1", "pwd=2", "PWD=/x"}},
        {"name without value", {"PWD"}, {"PWD", "PWD=/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new entry takes the position of the first match and later matches are dropped: A,
        // PWD, B, PWD becomes A, PWD, B. Without a match it is appended. A bare PWD without an
        // equals sign is no match and stays beside the new entry.
        EXPECT_EQ(with_entry(c.before, "PWD", "/x"), c.after);
    }
}

}  // namespace
}  // namespace karvelon::command
