/*
 * Turns a directory tree, or a single path, into plain values that can be compared and printed in
 * a failure message. The tree walk and the single lookup both hand a path and its unfollowed
 * status to make_entry, which picks the kind and reads the bytes of regular files only. Those
 * bytes are reduced to a size and a digest, which is what the content search compares afterwards.
 * A file that cannot be opened or read ends the whole call with a std::system_error, so no partial
 * snapshot is returned.
 */
#include "tests/harness/tree_snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sstream>
#include <system_error>

namespace karvelon::testing_support {

namespace fs = std::filesystem;

namespace {

// FNV-1a over the bytes: enough to tell two test files apart.
std::uint64_t digest_of(const fs::path& path, std::uintmax_t& size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    size = 0;
    // O_NOFOLLOW makes the open fail if the path has become a link since its status was taken, and
    // O_NONBLOCK keeps it from waiting for a writer if it has become a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
    std::array<unsigned char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "read " + path.string());
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            // Unsigned arithmetic, so the product wraps modulo 2^64 as FNV expects. An empty file
            // never gets here and keeps the starting value as its digest.
            hash = (hash ^ buffer[static_cast<std::size_t>(i)]) * 0x100000001b3ULL;
        }
        size += static_cast<std::uintmax_t>(got);
    }
    ::close(fd);
    return hash;
}

}  // namespace

namespace {

// `status` must come from a call that does not follow links, or a link would be recorded as its
// target. FIFOs, sockets and devices match no branch: they stay Kind::Other and are not opened.
TreeEntry make_entry(const fs::path& path, const fs::file_status& status) {
    TreeEntry entry;
    if (fs::is_symlink(status)) {
        entry.kind = TreeEntry::Kind::Link;
        entry.link_target = fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
        entry.kind = TreeEntry::Kind::Directory;
    } else if (fs::is_regular_file(status)) {
        entry.kind = TreeEntry::Kind::File;
        entry.digest = digest_of(path, entry.size);
    }
    return entry;
}

}  // namespace

TreeSnapshot snapshot_tree(const fs::path& root) {
    TreeSnapshot snapshot;
    // The iterator below would throw on a missing root.
    if (!fs::exists(fs::symlink_status(root))) return snapshot;
    // By default this iterator does not descend into linked directories, so a link back up the
    // tree cannot make the walk endless.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        // Lexically: fs::relative would resolve the links it is to record.
        snapshot.emplace(it->path().lexically_relative(root).string(),
                         make_entry(it->path(), it->symlink_status()));
    }
    return snapshot;
}

std::optional<TreeEntry> entry_at(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    // A path that cannot be examined counts as absent here, but a failure inside make_entry still
    // throws.
    if (error || !fs::exists(status)) return std::nullopt;
    return make_entry(path, status);
}

// Paths play no part, so a file that was moved or renamed is still found. A directory or link
// passed as `file` matches nothing.
bool holds_content(const TreeSnapshot& snapshot, const TreeEntry& file) {
    return std::any_of(snapshot.begin(), snapshot.end(),
                       [&](const auto& entry) { return entry.second.same_content(file); });
}

std::string describe(const TreeEntry& entry) {
    switch (entry.kind) {
        case TreeEntry::Kind::File: {
            std::ostringstream text;
            // The size has to come before std::hex, which stays in force on the stream: 255 bytes
            // would otherwise read as "ff".
            text << "file " << entry.size << " bytes, digest " << std::hex << entry.digest;
            return text.str();
        }
        case TreeEntry::Kind::Directory:
            return "directory";
        case TreeEntry::Kind::Link:
            return "link -> " + entry.link_target;
        case TreeEntry::Kind::Other:
            break;
    }
    return "special file";
}

std::string describe(const TreeSnapshot& snapshot) {
    std::string text;
    // The map is sorted by path, so equal snapshots give equal text.
    for (const auto& [path, entry] : snapshot) text += "  " + path + ": " + describe(entry) + "\n";
    return text;
}

}  // namespace karvelon::testing_support
