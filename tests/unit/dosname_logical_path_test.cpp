/*
 * Checks path handling that works on the text of a path, with no directory created for it.
 * is_logical_path decides whether a path qualifies: absolute and without "." or ".." components.
 * normalise removes surplus slashes, parent_of and child_of go one level up or down, and
 * is_direct_child tells whether one directory lies immediately below another.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dosname/logical_path.h"
#include "tests/harness/row_name.h"

namespace karvelon::dosname {
namespace {

TEST(LogicalPath, WhatMayStandAsTheStartingDirectory) {
    struct Case {
        std::string path;
        bool clean;
        std::string normalised;  // when clean
    };
    const Case cases[] = {
        {"/", true, "/"},
        {"/home/op", true, "/home/op"},
        {"/home//op/", true, "/home/op"},
        {"//", true, "/"},
        {"/a/.hidden/..x", true, "/a/.hidden/..x"},
        {"", false, ""},
        {"home/op", false, ""},
        {"/home/./op", false, ""},
        {"/home/op/..", false, ""},
        {"/..", false, ""},
        {"/home/op/.", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.path + "]");
        EXPECT_EQ(is_logical_path(c.path), c.clean);
        // The result of normalise is checked just for accepted paths; for a refused one the table
        // promises nothing.
        if (c.clean) {
            EXPECT_EQ(normalise(c.path), c.normalised);
        }
    }
}

TEST(LogicalPath, UpAndDownByName) {
    EXPECT_EQ(parent_of("/home/op/LINK"), "/home/op");
    EXPECT_EQ(parent_of("/home"), "/");
    // The root is its own parent, so a loop that climbs must stop at "/" and cannot wait for an
    // empty path.
    EXPECT_EQ(parent_of("/"), "/");
    // Below the root no second slash may be added, or the result would be "//tmp".
    EXPECT_EQ(child_of("/", "tmp"), "/tmp");
    EXPECT_EQ(child_of("/home/op", "TEST"), "/home/op/TEST");
    EXPECT_EQ(parent_of(child_of("/home/op", "TEST")), "/home/op");
}

TEST(LogicalPath, OnlyAbsolutePathsWithoutDotComponentsAreLogical) {
    struct Case {
        const char* path;
        bool logical;
    };
    // A component is refused when it is exactly "." or ".."; dots at the start or end of a longer
    // name, as in "..b" or "b.", do no harm.
    const Case cases[] = {
        {"/", true},          {"/home/op", true}, {"/home/op/", true}, {"//home//op", true},
        {"/a/.hidden", true}, {"/a/..b", true},   {"/a/b.", true},     {"", false},
        {"home/op", false},   {".", false},       {"/.", false},       {"/..", false},
        {"/a/./b", false},    {"/a/../b", false}, {"/a/b/..", false},  {"/a/b/.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(is_logical_path(c.path), c.logical);
    }
}

TEST(LogicalPath, ExtraSlashesGo) {
    EXPECT_EQ(normalise("/"), "/");
    // The trailing slash goes except where it is the whole path: "//" must not shrink to an empty
    // string.
    EXPECT_EQ(normalise("//"), "/");
    EXPECT_EQ(normalise("/a//b/"), "/a/b");
    EXPECT_EQ(normalise("/a/b"), "/a/b");
}

// The safety condition of the decoding stage: after "cd B" the directory must
// be one directly below the one before it.
struct DirectChildCase {
    const char* name;
    const char* parent;
    const char* child;
    bool direct;
};

// Comparing prefixes is not enough: "/home/opx" starts with "/home/op" but is its sibling.
// Comparing parent_of(child) with the parent is not enough either, since the root is its own
// parent and "/" would pass as its own child. Surplus slashes are forgiven on both sides. A ".."
// is refused even where it would lead to a direct child, as "/home/op/../op/TEST" would.
const DirectChildCase kDirectChildCases[] = {
    {"entered", "/home/op", "/home/op/TEST", true},
    {"from the root", "/", "/TEST", true},
    {"extra slashes", "/home//op/", "/home/op//TEST/", true},
    {"dotted name", "/home/op", "/home/op/..x", true},
    {"failed cd", "/home/op", "/home/op", false},
    {"cd ..", "/home/op", "/home", false},
    {"cd .. at the root", "/", "/", false},
    {"two levels", "/home/op", "/home/op/a/b", false},
    {"name that extends the parent's", "/home/op", "/home/opx", false},
    {"elsewhere", "/home/op", "/tmp/TEST", false},
    {"relative child", "/home/op", "TEST", false},
    {"dot-dot in the child", "/home/op", "/home/op/../op/TEST", false},
    {"dot-dot in the parent", "/home/x/../op", "/home/op/TEST", false},
    {"empty", "", "", false},
};

void PrintTo(const DirectChildCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class LogicalPathChildren : public testing::TestWithParam<DirectChildCase> {};

TEST_P(LogicalPathChildren, DirectChild) {
    const DirectChildCase& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_direct_child(c.parent, c.child), c.direct);
}

// GoogleTest rejects test names with blanks, so the row texts cannot serve as they are;
// row_name_in gets the table, the index and a getter to make the name.
INSTANTIATE_TEST_SUITE_P(Rows, LogicalPathChildren, testing::ValuesIn(kDirectChildCases),
                         [](const testing::TestParamInfo<DirectChildCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kDirectChildCases, row.index,
                                 [](const DirectChildCase& c) { return c.name; });
                         });

}  // namespace
}  // namespace karvelon::dosname
