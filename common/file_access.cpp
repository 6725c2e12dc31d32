/*
 * Reads regular files whole or in pieces, lists a directory's names and tests whether a name is
 * taken. Both readers start with open_regular, which takes type and size from the descriptor it
 * opened, not from the path, so they describe the very file that is then read. Errors come back as
 * numbers beside or instead of the result.
 */
#include "common/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "os/directory_stream.h"
#include "os/unique_fd.h"

namespace karvelon::common {

namespace {

constexpr std::size_t kPieceSize = std::size_t{64} * 1024;

// A regular file opened for reading; a FIFO or device is never opened for
// reading, as that could wait for ever.
os::UniqueFd open_regular(const std::string& path, struct stat& st, int& error) {
    // Without O_NONBLOCK the open of a FIFO that has no writer would wait, and the type check
    // below would not be reached.
    os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        error = errno;
        return fd;
    }
    if (fstat(fd.get(), &st) != 0) {
        error = errno;
        return os::UniqueFd();
    }
    if (!S_ISREG(st.st_mode)) {
        // A directory can be opened with O_RDONLY, so it has to be turned away here.
        error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        return os::UniqueFd();
    }
    return fd;
}

}  // namespace

int read_in_pieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                   std::uint64_t* total) {
    struct stat st {};
    int error = 0;
    os::UniqueFd fd = open_regular(path, st, error);
    if (fd.get() < 0) return error;
    if (total) *total = static_cast<std::uint64_t>(st.st_size);
    std::string piece(kPieceSize, '\0');
    for (;;) {
        ssize_t n = ::read(fd.get(), piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // A stop asked for by take also returns 0; an empty file returns 0 without calling it.
        if (!take(std::string_view(piece.data(), static_cast<std::size_t>(n)))) return 0;
    }
}

ReadResult read_file(const std::string& path, std::size_t limit) {
    struct stat st {};
    int error = 0;
    os::UniqueFd fd = open_regular(path, st, error);
    if (fd.get() < 0) return {std::nullopt, error};
    // Tested before the buffer is allocated; a file of exactly limit bytes passes.
    if (static_cast<std::uint64_t>(st.st_size) > limit) return {std::nullopt, EFBIG};
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {std::nullopt, errno};
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Drops the unread tail when the file shrank after fstat: 100 bytes expected and 60 read
    // leaves 60.
    bytes.resize(done);
    return {std::move(bytes), 0};
}

std::optional<std::vector<std::string>> list_directory(const std::string& path) {
    const os::DirectoryStream dir(opendir(path.c_str()));
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    return names;
}

bool exists(const std::string& name) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(name.c_str(), &st) == 0;
}

}  // namespace karvelon::common
