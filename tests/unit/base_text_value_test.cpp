/*
 * Checks that join concatenates its pieces in order, accepts a result of 32767 bytes and throws
 * RuntimeError 15 for one of 32768.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/runtime_error.h"
#include "base/text_value.h"

namespace karvelon {
namespace {

TEST(TextValue, JoiningPast32767IsError15) {
    EXPECT_EQ(join("md ", "TEST"), "md TEST");
    EXPECT_EQ(join("copy ", "B", ".p* ", "B"), "copy B.p* B");
    EXPECT_EQ(join(std::string(32766, 'a'), "b").size(), 32767u);
    try {
        join(std::string(32767, 'a'), "b");
        // Reached only if join returns normally.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 15);
    }
}

}  // namespace
}  // namespace karvelon
