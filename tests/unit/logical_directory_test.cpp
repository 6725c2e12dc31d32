/*
 * Table-driven checks of three path functions that work on text alone. is_logical_path says which
 * strings count as absolute paths free of "." and ".." components, without_extra_slashes brings a
 * path to one spelling, and is_direct_child compares two paths. The last relies on the rules of
 * the first two: doubled slashes do not matter to it, while a relative or dotted path on either
 * side makes it answer false.
 */
#include "command/logical_directory.h"

#include <gtest/gtest.h>

namespace karvelon::command {
namespace {

TEST(LogicalDirectory, OnlyAbsolutePathsWithoutDotComponentsAreLogical) {
    struct Case {
        const char* path;
        bool logical;
    };
    // A component is refused when it is exactly "." or "..", so "/a/..b" and "/a/b." pass although
    // they hold dots. Doubled and trailing slashes do not make a path illogical.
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

TEST(LogicalDirectory, ExtraSlashesGo) {
    EXPECT_EQ(without_extra_slashes("/"), "/");
    // The root keeps its one slash; dropping it as a trailing slash would leave an empty path.
    EXPECT_EQ(without_extra_slashes("//"), "/");
    EXPECT_EQ(without_extra_slashes("/a//b/"), "/a/b");
    EXPECT_EQ(without_extra_slashes("/a/b"), "/a/b");
}

// The safety condition of the decoding stage: after "cd B" the directory must
// be one directly below the one before it.
TEST(LogicalDirectory, DirectChild) {
    struct Case {
        const char* name;
        const char* parent;
        const char* child;
        bool direct;
    };
    // A bare prefix test would accept "/home/opx" below "/home/op", so the match must end at a
    // slash. The root already ends in one, which is why "/" with "/TEST" has its own case.
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_direct_child(c.parent, c.child), c.direct);
    }
}

}  // namespace
}  // namespace karvelon::command
