// The received files under tests/fixtures/7plus, read whole for the tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace karvelon::sevenplus {

// A missing fixture fails the test rather than passing for an empty file.
inline std::string read_fixture(const std::string& path) {
    std::ifstream in(std::string(KARVELON_SOURCE_DIR) + "/tests/fixtures/7plus/" + path,
                     std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace karvelon::sevenplus
