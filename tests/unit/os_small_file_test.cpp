/*
 * Tests the reading of a small file into a buffer that the caller supplies. The fixture writes a
 * file in a temporary directory, and a last test reads one that the kernel makes up.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "os/small_file.h"
#include "os/unique_fd.h"
#include "os/write_all.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::os {
namespace {

class SmallFile : public ::testing::Test {
  protected:
    void write(std::string_view bytes) {
        // O_TRUNC makes each write replace the earlier content.
        UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_EQ(write_all(fd.get(), bytes), 0);
    }
    // Declared before path_, whose initial value is built from it.
    testing_support::TemporaryDirectory directory_;
    std::string path_ = (directory_.path() / "stat").string();
};

TEST_F(SmallFile, GivesTheBytesThatFitTheBuffer) {
    write("1234 (a) b) S 1 1\n");
    std::array<char, 64> buffer{};
    EXPECT_EQ(read_small_file(path_.c_str(), buffer), "1234 (a) b) S 1 1\n");
    // The buffer holds 4 bytes, so the text is cut there without an error.
    std::array<char, 4> small{};
    EXPECT_EQ(read_small_file(path_.c_str(), small), "1234");
}

TEST_F(SmallFile, EmptyWhenMissingOrEmptyOrADirectory) {
    std::array<char, 64> buffer{};
    write("");
    EXPECT_TRUE(read_small_file(path_.c_str(), buffer).empty());
    EXPECT_TRUE(read_small_file((path_ + ".missing").c_str(), buffer).empty());
    // A directory can be opened for reading, but the read itself fails.
    EXPECT_TRUE(read_small_file("/", buffer).empty());
}

TEST(SmallSystemFile, ReadsWhatTheKernelProducesWhole) {
    std::array<char, 128> buffer{};
    // Files under /proc give their size as 0, so the text can only be found by reading. The final
    // newline shows that nothing was cut off.
    const std::string_view release = read_small_file("/proc/sys/kernel/osrelease", buffer);
    ASSERT_FALSE(release.empty());
    EXPECT_EQ(release.back(), '\n');
}

}  // namespace
}  // namespace karvelon::os
