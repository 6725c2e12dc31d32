// What a directory tree holds at one moment: every entry's path, kind, link
// target and content, so that a test can tell exactly what a run removed,
// changed or added. Links are recorded, never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace karvelon::testing_support {

struct TreeEntry {
    enum class Kind { File, Directory, Link, Other };
    Kind kind = Kind::Other;
    // Files: the size and a digest of the bytes, which stand for the content
    // without holding a large file in memory.
    std::uintmax_t size = 0;
    std::uint64_t digest = 0;
    std::string link_target;  // links only, as stored

    friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
    bool same_content(const TreeEntry& other) const {
        return kind == Kind::File && other.kind == Kind::File && size == other.size &&
               digest == other.digest;
    }
};

// Keyed by the path relative to the snapshot's root ("a/b.txt"); the root
// itself is not an entry. A root that does not exist gives an empty snapshot.
using TreeSnapshot = std::map<std::string, TreeEntry>;

TreeSnapshot snapshot_tree(const std::filesystem::path& root);
// One entry alone; empty when nothing is there.
std::optional<TreeEntry> entry_at(const std::filesystem::path& path);

// Whether some file of the snapshot has the content of `file`.
bool holds_content(const TreeSnapshot& snapshot, const TreeEntry& file);

// One entry for a failure message: "file 11550 bytes", "link -> ../x", ...
std::string describe(const TreeEntry& entry);
// A whole snapshot, one entry a line.
std::string describe(const TreeSnapshot& snapshot);

}  // namespace karvelon::testing_support
