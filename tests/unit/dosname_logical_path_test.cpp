#include "dosname/logical_path.h"

#include <gtest/gtest.h>

#include <string>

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
        EXPECT_EQ(is_clean_absolute(c.path), c.clean);
        if (c.clean) {
            EXPECT_EQ(normalise(c.path), c.normalised);
        }
    }
}

TEST(LogicalPath, UpAndDownByName) {
    EXPECT_EQ(parent_of("/home/op/LINK"), "/home/op");
    EXPECT_EQ(parent_of("/home"), "/");
    EXPECT_EQ(parent_of("/"), "/");
    EXPECT_EQ(child_of("/", "tmp"), "/tmp");
    EXPECT_EQ(child_of("/home/op", "TEST"), "/home/op/TEST");
    EXPECT_EQ(parent_of(child_of("/home/op", "TEST")), "/home/op");
}

}  // namespace
}  // namespace karvelon::dosname
