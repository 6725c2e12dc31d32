#include <gtest/gtest.h>

#include <ostream>

#include "support/terminal_kind.h"
#include "tests/harness/row_name.h"

namespace karvelon::startup {
namespace {

struct Case {
    const char* term;  // null: TERM not set
    bool can;
};

const Case kCases[] = {
    {nullptr, false}, {"", false},     {"dumb", false},          {"xterm", true},
    {"linux", true},  {"vt100", true}, {"xterm-256color", true}, {"screen", true},
    {"dumbo", true},  {"DUMB", true},
};

// The row in words, as its trace and its name.
std::string what(const Case& c) {
    return c.term ? c.term : "(not set)";
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class TerminalKind : public testing::TestWithParam<Case> {};

TEST_P(TerminalKind, ADumbOrUnnamedTerminalCannotShowTheScreen) {
    const Case& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(terminal_can_show_screen(c.term), c.can);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalKind, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return what(c); });
                         });

}  // namespace
}  // namespace karvelon::startup
