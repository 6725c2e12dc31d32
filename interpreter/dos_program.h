#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace karvelon::interpreter {

// What a file that a program search found is. A DOS program (one that
// begins with the DOS executable header, or is named .COM or .EXE) is never
// started as a Linux program; a batch file (.BAT) is run line by line by the
// interpreter. Neither needs the execute bit.
enum class ProgramKind { none, linux_program, dos_program, batch_file };
ProgramKind classify_program(std::string_view name, std::string_view first_bytes, bool executable);

// The archive that a self-extracting DOS program carries behind its DOS part.
enum class ArchiveKind { zip, arj, lzh };

// How much of a file find_embedded_archive looks at: its first bytes, where
// ARJ and LZH archives begin right behind the DOS part, and its last bytes,
// where a ZIP archive's end record is.
inline constexpr std::size_t kArchiveHeadBytes = std::size_t{256} * 1024;
inline constexpr std::size_t kArchiveTailBytes = 22 + 65535;

// The archive behind the DOS part of a file, found by its own signatures
// and never guessed from the name. head is the file's first bytes (at most
// kArchiveHeadBytes), tail its last (at most kArchiveTailBytes), size its
// length. The DOS part ends where its header says (pages of 512 bytes, the
// last one partly used); the archive lies at or after that point:
// - ZIP: the end-of-central-directory record that ends exactly at the end of
//   the file, whose central directory (its first "PK\1\2" record checked
//   where it can be seen) lies behind the DOS part;
// - ARJ: the first main header (0x60 0xEA, a basic header of at most 2600
//   bytes whose CRC-32 matches, file type 2);
// - LZH: the first member header with a method "-lh?-" or "-lz?-" at offset
//   2, level 0 or 1 with a matching header checksum, or level 2 whose
//   extended headers end exactly at its stated size, and packed data that
//   fits in the file.
// ZIP is taken first: a ZIP end record at the very end of the file cannot
// belong to an ARJ or LZH archive, which end in their own end marks.
std::optional<ArchiveKind> find_embedded_archive(std::string_view head, std::string_view tail,
                                                 std::uint64_t size);

// "MZ", or "ZM", which DOS also loads.
bool has_dos_header(std::string_view first_bytes);

}  // namespace karvelon::interpreter
