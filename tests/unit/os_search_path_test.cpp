/*
 * Tests how a list of directories, written as in PATH, is split at its colons. Each row gives a
 * list and the entries expected from it, in order.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "os/search_path.h"
#include "tests/harness/row_name.h"

namespace karvelon::os {
namespace {

struct Case {
    const char* name;
    const char* path_list;
    std::vector<std::string> entries;
};

// Each colon parts two entries, so ":" alone gives two and an empty list still gives one. An empty
// entry becomes ".", the current directory, and is not dropped. Blanks are kept, since they may
// belong to a directory's name.
const Case kCases[] = {
    {"one directory", "/usr/bin", {"/usr/bin"}},
    {"in order", "/a:/b:/c", {"/a", "/b", "/c"}},
    {"empty list", "", {"."}},
    {"leading colon", ":/a", {".", "/a"}},
    {"trailing colon", "/a:", {"/a", "."}},
    {"empty entry between", "/a::/b", {"/a", ".", "/b"}},
    {"only a colon", ":", {".", "."}},
    {"relative entries kept", "bin:../x", {"bin", "../x"}},
    {"spaces are part of a name", " /a : /b", {" /a ", " /b"}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class SearchPath : public testing::TestWithParam<Case> {};

TEST_P(SearchPath, SplitsAtColonsWithEmptyEntriesAsTheCurrentDirectory) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    // The lists are compared whole, so the order and repeated entries count as well.
    EXPECT_EQ(split_search_path(c.path_list), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchPath, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

}  // namespace
}  // namespace karvelon::os
