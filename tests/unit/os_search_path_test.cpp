#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/search_path.h"

namespace karvelon::os {
namespace {

TEST(SearchPath, SplitsAtColonsWithEmptyEntriesAsTheCurrentDirectory) {
    struct Case {
        const char* name;
        const char* path_list;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_search_path(c.path_list), c.entries);
    }
}

}  // namespace
}  // namespace karvelon::os
