#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::os {
namespace {

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
    Pipe() {
        int fds[2] = {-1, -1};
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        read_end.reset(fds[0]);
        write_end.reset(fds[1]);
    }
};

std::string read_to_end(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Far more than a pipe holds: the kernel takes it in short writes, and every
// byte must still arrive once and in order.
TEST(WriteAll, ShortWritesStillDeliverEveryByteInOrder) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    Pipe pipe;
    std::string received;
    std::thread reader([&] { received = read_to_end(pipe.read_end.get()); });
    const int error = write_all(pipe.write_end.get(), bytes);
    pipe.write_end.reset();
    reader.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, AFailedWriteGivesItsErrorNumber) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    Pipe pipe;
    pipe.read_end.reset();
    EXPECT_EQ(write_all(pipe.write_end.get(), "lost"), EPIPE);
    sigaction(SIGPIPE, &previous, nullptr);

    UniqueFd read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(read_only.valid());
    EXPECT_EQ(write_all(read_only.get(), "x"), EBADF);
    EXPECT_EQ(write_all(-1, "x"), EBADF);
    // Nothing to write is no write at all, so not even a bad descriptor fails.
    EXPECT_EQ(write_all(-1, ""), 0);
}

TEST(UniqueFd, ClosesOnceAndMovesOwnership) {
    Pipe pipe;
    const int fd = pipe.write_end.get();
    UniqueFd moved(std::move(pipe.write_end));
    EXPECT_FALSE(pipe.write_end.valid());
    EXPECT_EQ(moved.get(), fd);
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    EXPECT_TRUE(moved.close());
    EXPECT_FALSE(moved.valid());
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    // Nothing left to close: a success, and no descriptor of another owner touched.
    EXPECT_TRUE(moved.close());

    UniqueFd target(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int replaced = target.get();
    target = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(fcntl(replaced, F_GETFD), -1) << "the descriptor it held before is closed";
    const int kept = target.release();
    EXPECT_FALSE(target.valid());
    EXPECT_NE(fcntl(kept, F_GETFD), -1) << "a released descriptor stays open";
    ::close(kept);
}

}  // namespace
}  // namespace karvelon::os
