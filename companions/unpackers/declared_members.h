// What an archive says it holds, read from its own headers before anything
// is unpacked: each member's name, kind, size and checksum. The sizes are
// held against the free space, and a file the unpacker wrote is taken only
// when its size and checksum are those of a member declared here. The
// archive may stand behind the DOS part of a self-extracting program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::unpackers {

enum class ArchiveFormat { zip, arj, lzh };

struct DeclaredMember {
    enum class Kind { file, directory, link, special };
    std::string name;  // as stored: either separator, any bytes
    Kind kind = Kind::file;
    std::uint64_t size = 0;
    // CRC-32 for ZIP and ARJ, CRC-16 for LZH, as checksum() computes it.
    std::uint32_t checksum = 0;
};

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

// nullopt when no archive of the format is found, or its headers do not hold
// together (a damaged or cut-off archive).
std::optional<std::vector<DeclaredMember>> read_declared_members(ArchiveFormat format,
                                                                 const ReadAt& read,
                                                                 std::uint64_t file_size);

// The checksum of the format, carried on piece by piece from `running`
// (start with checksum_start(format)); checksum_end gives the final value.
std::uint32_t checksum_start(ArchiveFormat format);
std::uint32_t checksum_add(ArchiveFormat format, std::uint32_t running, std::string_view bytes);
std::uint32_t checksum_end(ArchiveFormat format, std::uint32_t running);

// The last component of a stored name, whichever separator the archive used.
std::string stored_leaf(const std::string& name);

// A stored name made a plain relative path: components split at either
// separator, a drive ("C:") dropped, and so are empty, "." and ".."
// components, joined with "/". Empty when nothing is left.
std::string plain_relative_name(std::string_view name);

// An ARJ archive rewritten for Debian's arj, which follows ".." and absolute
// names (and loops on some): its files and folders with plain relative names
// (plain_relative_name) and their header checksums made anew, their data as
// it was; links, special files and labels left out. Written in pieces
// through `write`, which returns false to give up. False when the archive's
// headers do not hold together or a write failed.
bool write_plain_arj(const ReadAt& read, std::uint64_t file_size,
                     const std::function<bool(std::string_view)>& write);

}  // namespace karvelon::unpackers
