/*
 * Tests how the state and parent are read from a process's stat line, and how all descendants of a
 * process are found in a table of process and parent numbers. Both work on text and lists given
 * here, so no real process is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "os/process_table.h"
#include "tests/harness/row_name.h"

namespace karvelon::os {
namespace {

// No state means that the whole line must be refused. The parent is then not compared.
struct Case {
    const char* name;
    const char* line;
    std::optional<char> state;
    pid_t parent;
};

// A program's name may hold blanks and parentheses, so only the last ")" ends it: "9 (a (b) c) R 8
// 9 9" gives state R and parent 8. "10 (sh) S" has a state but no parent and gives nothing at all.
const Case kCases[] = {
    {"plain", "1234 (sleep) S 77 1234 1234 0 -1", 'S', 77},
    {"name with spaces and parentheses", "9 (a (b) c) R 8 9 9", 'R', 8},
    {"zombie", "10 (sh) Z 1 10 10", 'Z', 1},
    {"cut short", "10 (sh) S", std::nullopt, 0},
    {"no name", "10 sh S 1", std::nullopt, 0},
    {"no number", "10 (sh) S x", std::nullopt, 0},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class ProcessTable : public testing::TestWithParam<Case> {};

TEST_P(ProcessTable, StateAndParentFromAStatLine) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    const auto fields = fields_from_stat(c.line);
    // This has to stop on a mismatch, as the expected state is dereferenced below.
    ASSERT_EQ(fields.has_value(), c.state.has_value());
    if (fields) {
        EXPECT_EQ(fields->state, *c.state);
        EXPECT_EQ(fields->parent, c.parent);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

TEST(ProcessTable, DescendantsAreFoundAtEveryDepthAndNothingElse) {
    const std::vector<ProcessEntry> table = {
        {1, 0},     {100, 1},                            // the tool
        {200, 100}, {300, 200}, {301, 200}, {400, 300},  // interpreter, programs, theirs
        {500, 1},   {501, 500},                          // someone else's
    };
    std::vector<pid_t> found = descendants(100, table);
    // Sorted so that the comparison does not depend on the order of the search.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<pid_t>{200, 300, 301, 400}));
    // Neither a process without children nor a number that is absent from the table is an error.
    // Process 100 itself was not in its own result either.
    EXPECT_EQ(descendants(400, table), std::vector<pid_t>{});
    EXPECT_EQ(descendants(999, table), std::vector<pid_t>{});
}

// Read while it changes, the table may name a process as its own ancestor;
// the search must still end.
TEST(ProcessTable, ALoopInTheTableEnds) {
    // 200 is listed twice, under 100 and under 300, and 300 is under 200. A search from 100 meets
    // 200, then 300, then 200 again, and would go round forever if it did not remember what it had
    // found.
    const std::vector<ProcessEntry> table = {{100, 1}, {200, 100}, {300, 200}, {200, 300}};
    EXPECT_FALSE(descendants(100, table).empty());
}

}  // namespace
}  // namespace karvelon::os
