// How a batch file's text becomes the commands it runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "interpreter/batch_line.h"
#include "tests/harness/row_name.h"

namespace karvelon::interpreter {
namespace {

struct LineEndsOfEitherKindAndTheEndOfFileMarkCase {
    const char* name;
    std::string content;
    // A vector compares only with one of the same element type, so batch_lines has to return
    // string views too.
    std::vector<std::string_view> lines;
};

// A line end closes a line and opens no new one, so "echo b\r\n" at the end adds no empty line,
// and an empty file has no lines at all. Ctrl-Z drops everything behind it. That literal is cut in
// two because the "c" would otherwise be read as part of the hex escape.
const LineEndsOfEitherKindAndTheEndOfFileMarkCase kLineEndsOfEitherKindAndTheEndOfFileMarkCases[] =
    {
        {"crlf", "echo a\r\necho b\r\n", {"echo a", "echo b"}},
        {"lf", "echo a\necho b", {"echo a", "echo b"}},
        {"blank line kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"ctrl-z ends the file",
         "a\r\nb\r\n\x1A"
         "c\r\n",
         {"a", "b"}},
        {"lone cr inside a line stays", "a\rb\n", {"a\rb"}},
        {"empty", "", {}},
};

// Gives gtest the row's short name to print instead of the bytes of the struct.
void PrintTo(const LineEndsOfEitherKindAndTheEndOfFileMarkCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class BatchLines : public testing::TestWithParam<LineEndsOfEitherKindAndTheEndOfFileMarkCase> {};

TEST_P(BatchLines, LineEndsOfEitherKindAndTheEndOfFileMark) {
    const LineEndsOfEitherKindAndTheEndOfFileMarkCase& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(batch_lines(c.content), c.lines);
}

// The row names hold spaces and hyphens, which gtest refuses in a test name, so row_name_in makes
// the suffix from the table and the index.
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchLines, testing::ValuesIn(kLineEndsOfEitherKindAndTheEndOfFileMarkCases),
    [](const testing::TestParamInfo<LineEndsOfEitherKindAndTheEndOfFileMarkCase>& row) {
        return karvelon::testing_support::row_name_in(
            kLineEndsOfEitherKindAndTheEndOfFileMarkCases, row.index,
            [](const LineEndsOfEitherKindAndTheEndOfFileMarkCase& c) { return c.name; });
    });

TEST(BatchLines, ParametersExpand) {
    // Index 0 is the batch file's own name, so "%1" is the first real argument.
    const std::vector<std::string> parameters = {"RUN", "een", "twee"};
    struct Case {
        const char* line;
        const char* expanded;
    };
    // Text is read once from left to right: in "%%1" the pair becomes "%" first, and the "1"
    // behind it stays plain, giving "%1" and not "een". Without a variable lookup as third
    // argument, "%a %" is left as it is.
    const Case cases[] = {
        {"echo %1 en %2", "echo een en twee"},
        {"echo %0", "echo RUN"},
        {"echo [%3][%9]", "echo [][]"},  // fewer parameters than asked for
        {"echo 100%%", "echo 100%"},
        {"echo %a %", "echo %a %"},
        {"echo %%1", "echo %1"},
        {"%1%2", "eentwee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(expand_parameters(c.line, parameters), c.expanded);
    }
}

struct AtSignAndWhatTheInterpreterDoesItselfCase {
    const char* line;
    // What is left after the leading blanks and the "@" are taken off. Blanks at the end stay, as
    // in "ECHO OFF  ".
    std::string_view command;
    // False when the line began with "@", also if blanks stood before it.
    bool shown;
    BatchControl control;
};

// A word counts only when it stands whole: "remove" is no "rem", and "echo offline" and "echo.
// off" do not switch echo. A label line such as ":einde" is classed as a remark, so it is not run
// as a command.
const AtSignAndWhatTheInterpreterDoesItselfCase kAtSignAndWhatTheInterpreterDoesItselfCases[] = {
    {"@echo off", "echo off", false, BatchControl::echo_off},
    {"  @ECHO OFF  ", "ECHO OFF  ", false, BatchControl::echo_off},
    {"echo on", "echo on", true, BatchControl::echo_on},
    {"echo offline", "echo offline", true, BatchControl::command},
    {"echo. off", "echo. off", true, BatchControl::command},
    {"rem niets", "rem niets", true, BatchControl::remark},
    {"REM", "REM", true, BatchControl::remark},
    {"@rem stil", "rem stil", false, BatchControl::remark},
    {"remove", "remove", true, BatchControl::command},
    {":einde", ":einde", true, BatchControl::remark},
    {"dir/w", "dir/w", true, BatchControl::command},
};

// The batch line itself serves as the row's printed form.
void PrintTo(const AtSignAndWhatTheInterpreterDoesItselfCase& c, std::ostream* out) {
    *out << c.line;
}

// One test per row, so that one runs alone.
class BatchLinesAtSign : public testing::TestWithParam<AtSignAndWhatTheInterpreterDoesItselfCase> {
};

TEST_P(BatchLinesAtSign, AtSignAndWhatTheInterpreterDoesItself) {
    const AtSignAndWhatTheInterpreterDoesItselfCase& c = GetParam();
    SCOPED_TRACE(c.line);
    BatchLine line = split_batch_line(c.line);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.shown, c.shown);
    // Classified from the split command and not from c.line, so these rows do not say what
    // batch_control makes of an "@" that is still there.
    EXPECT_EQ(batch_control(line.command), c.control);
}

// The lines hold characters such as "@", ":" and "/" that a gtest name may not have, hence
// row_name_in here too.
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchLinesAtSign, testing::ValuesIn(kAtSignAndWhatTheInterpreterDoesItselfCases),
    [](const testing::TestParamInfo<AtSignAndWhatTheInterpreterDoesItselfCase>& row) {
        return karvelon::testing_support::row_name_in(
            kAtSignAndWhatTheInterpreterDoesItselfCases, row.index,
            [](const AtSignAndWhatTheInterpreterDoesItselfCase& c) { return c.line; });
    });

}  // namespace
}  // namespace karvelon::interpreter
