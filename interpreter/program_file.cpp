#include "interpreter/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/unique_fd.h"

namespace karvelon::interpreter {

namespace {

// Up to count bytes from offset; fewer at the end of the file or on an error.
std::string read_at(int fd, std::uint64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

ProgramFile inspect_program_file(const std::string& path, std::string_view name) {
    ProgramFile file{path, ProgramKind::none, std::nullopt};
    // Only regular files are opened at all (a device may act on an open), and
    // O_NONBLOCK keeps one swapped in meanwhile from holding the search up.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return file;
    os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return file;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Two bytes tell a DOS program; only such a file is read further.
    file.kind = classify_program(name, read_at(fd.get(), 0, 2), ::access(path.c_str(), X_OK) == 0);
    if (file.kind != ProgramKind::dos_program) return file;
    const std::string head = read_at(fd.get(), 0, kArchiveHeadBytes);
    if (head.size() > size) return file;
    const std::uint64_t from = size > kArchiveTailBytes ? size - kArchiveTailBytes : 0;
    const std::string tail = read_at(fd.get(), from, static_cast<std::size_t>(size - from));
    // A file that changed while it was read has nothing to trust in it.
    if (tail.size() == size - from) file.archive = find_embedded_archive(head, tail, size);
    return file;
}

}  // namespace karvelon::interpreter
