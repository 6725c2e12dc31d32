/*
 * Makes, measures and removes the private folder, working through open directory descriptors and
 * never following a link found inside. Making one first clears abandoned folders, then creates a
 * new one and holds an flock on it through the descriptor the object keeps. That lock is how
 * another run tells a folder in use from a leftover. Removal and measuring both walk the tree
 * recursively, opening each subfolder relative to its parent.
 */
#include "companions/unpackers/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "os/directory_stream.h"

namespace karvelon::unpackers {

namespace {

constexpr int kNameAttempts = 100;

std::string random_suffix() {
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Any name will do, as mkdirat refuses one that is taken.
        const auto now = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(errno);
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(now >> i);
    }
    std::string suffix;
    // The remainder picks one of 36 characters: byte 200 gives 200 % 36 = 20, the letter u.
    for (unsigned char byte : bytes) suffix += kLetters[byte % kLetters.size()];
    return suffix;
}

os::UniqueFd open_folder(int parent, const std::string& name) {
    return os::UniqueFd(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A leftover is a folder of ours whose owner holds no lock on it any more:
// the lock goes with its owner, however it ended.
void remove_leftovers(int parent) {
    const int listing = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    os::DirectoryStream stream(::fdopendir(listing));
    if (!stream) {
        ::close(listing);
        return;
    }
    // Names are gathered before anything is removed, since deleting entries during readdir can
    // upset the listing.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(kPrivateFolderPrefix)) names.emplace_back(name);
    }
    for (const std::string& name : names) {
        struct stat info {};
        // The prefix alone proves nothing: a link, a plain file or another user's folder with such
        // a name is left alone.
        if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        const os::UniqueFd folder = open_folder(parent, name);
        // LOCK_NB makes a folder still in use fail at once instead of waiting for its owner. The
        // lock taken here is held until the removal is done.
        if (folder.valid() && ::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
            remove_tree(parent, name);
        }
    }
}

}  // namespace

void remove_tree(int parent, const std::string& name) {
    // A file or a link goes with this one call, the link itself and not its target. Linux answers
    // EISDIR for a directory, and only then does the descent below begin.
    if (::unlinkat(parent, name.c_str(), 0) == 0 || errno != EISDIR) return;
    os::UniqueFd folder = open_folder(parent, name);
    if (folder.valid()) {
        // The stream takes over the descriptor it is given and closes it, so it gets a duplicate;
        // folder itself is still needed to remove the entries.
        const int listing = ::dup(folder.get());
        os::DirectoryStream stream(listing < 0 ? nullptr : ::fdopendir(listing));
        if (!stream && listing >= 0) ::close(listing);
        std::vector<std::string> names;
        while (stream) {
            const dirent* entry = ::readdir(stream.get());
            if (entry == nullptr) break;
            const std::string_view entry_name = entry->d_name;
            if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
        }
        for (const std::string& entry_name : names) remove_tree(folder.get(), entry_name);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

std::uint64_t bytes_below(int folder) {
    // A duplicate shares its read position with the original, so without the rewind below a second
    // measurement of the same folder would start at the end and count nothing.
    const int listing = ::dup(folder);
    os::DirectoryStream stream(listing < 0 ? nullptr : ::fdopendir(listing));
    if (!stream) {
        if (listing >= 0) ::close(listing);
        return 0;
    }
    ::rewinddir(stream.get());
    std::uint64_t total = 0;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // The real program may be writing meanwhile, so an entry that has vanished since it was
        // listed is skipped rather than treated as a failure.
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode)) total += static_cast<std::uint64_t>(info.st_size);
        if (!S_ISDIR(info.st_mode)) continue;
        const os::UniqueFd inner = open_folder(folder, entry->d_name);
        if (inner.valid()) total += bytes_below(inner.get());
    }
    return total;
}

std::optional<PrivateFolder> PrivateFolder::make(int directory) {
    remove_leftovers(directory);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = std::string(kPrivateFolderPrefix) + random_suffix();
        if (::mkdirat(directory, name.c_str(), 0700) != 0) {
            // Only a name already taken is worth another try; any other error would come back for
            // every name.
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        os::UniqueFd folder = open_folder(directory, name);
        if (!folder.valid() || ::flock(folder.get(), LOCK_EX) != 0) {
            // The clean-up may change errno, which the caller reads to say why there is no folder.
            const int failed = errno;
            ::unlinkat(directory, name.c_str(), AT_REMOVEDIR);
            errno = failed;
            return std::nullopt;
        }
        return PrivateFolder(directory, std::move(name), std::move(folder));
    }
    errno = EEXIST;
    return std::nullopt;
}

// The parent descriptor is borrowed and must still be open here; Workspace declares it before the
// folder, so it is closed after it. An object without a valid descriptor removes nothing, which
// matters because make returns through a move and the temporary is destroyed too.
PrivateFolder::~PrivateFolder() {
    if (!folder_.valid()) return;
    remove_tree(parent_, name_);
}

}  // namespace karvelon::unpackers
