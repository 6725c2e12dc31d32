// Self-extracting archives built byte by byte for tests: a minimal DOS
// program (its header and a few bytes of code) and the archive formats that
// such programs carried behind it, or at least their headers. Header-only,
// so that unit and end-to-end tests can both use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::dos_archives {

inline void append_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// A DOS program of exactly `size` bytes (at least 64): a 32-byte header that
// gives that size in 512-byte pages, then code that prints a line and ends
// with status 1 (mov ah,9; mov dx,msg; int 21h; mov ax,4C01h; int 21h),
// padded with zeros.
inline std::string dos_stub(std::size_t size) {
    std::string stub = "MZ";
    append_le(stub, static_cast<std::uint32_t>(size % 512), 2);          // bytes in last page
    append_le(stub, static_cast<std::uint32_t>((size + 511) / 512), 2);  // pages
    append_le(stub, 0, 2);                                               // relocations
    append_le(stub, 2, 2);                                               // header paragraphs
    append_le(stub, 0, 2);                                               // minimum extra
    append_le(stub, 0xFFFF, 2);                                          // maximum extra
    append_le(stub, 0, 2);                                               // SS
    append_le(stub, 0xB8, 2);                                            // SP
    append_le(stub, 0, 2);                                               // checksum
    append_le(stub, 0, 2);                                               // IP
    append_le(stub, 0, 2);                                               // CS
    append_le(stub, 0x1C, 2);                                            // relocation table
    append_le(stub, 0, 2);                                               // overlay
    stub.resize(32, '\0');
    stub += std::string("\xB4\x09\xBA\x0C\x00\xCD\x21\xB8\x01\x4C\xCD\x21", 12);
    stub += "Kan niet onder DOS.\r\n$";
    stub.resize(size, '\0');
    return stub;
}

// The CRC that LZH headers carry: CRC-16 with the reflected polynomial 0xA001.
inline std::uint16_t lzh_crc(std::string_view data) {
    std::uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// One stored (-lh0-) member with a level-0 header: size byte, checksum of
// the rest, method, packed and original size, DOS time stamp, attribute,
// level, name (DOS separators), CRC of the data; then the data itself. An
// archive is its members followed by one zero byte.
inline std::string lzh_member(std::string_view name, std::string_view data) {
    std::string header = "-lh0-";
    append_le(header, static_cast<std::uint32_t>(data.size()), 4);
    append_le(header, static_cast<std::uint32_t>(data.size()), 4);
    append_le(header, 0x5A8C7000, 4);  // 12 April 2025, 14:00
    header += '\x20';                  // archive attribute
    header += '\0';                    // header level 0
    header += static_cast<char>(name.size());
    header += name;
    append_le(header, lzh_crc(data), 2);
    unsigned checksum = 0;
    for (unsigned char byte : header) checksum += byte;
    return std::string{static_cast<char>(header.size()), static_cast<char>(checksum & 0xFF)} +
           header + std::string(data);
}

// A ZIP archive of one stored member whose offsets count from `base`, the
// place where the archive will stand in the file (as zip -A leaves them).
inline std::string stored_zip(std::string_view name, std::string_view data, std::uint32_t base) {
    const std::uint32_t crc = crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto name_size = static_cast<std::uint32_t>(name.size());
    std::string local = "PK\x03\x04";
    append_le(local, 10, 2);  // version needed
    append_le(local, 0, 2);   // flags
    append_le(local, 0, 2);   // stored
    append_le(local, 0x7000, 2);
    append_le(local, 0x5A8C, 2);
    append_le(local, crc, 4);
    append_le(local, size, 4);
    append_le(local, size, 4);
    append_le(local, name_size, 2);
    append_le(local, 0, 2);
    local += name;
    local += data;
    std::string central = "PK\x01\x02";
    append_le(central, 10, 2);  // made by
    append_le(central, 10, 2);  // version needed
    append_le(central, 0, 2);
    append_le(central, 0, 2);
    append_le(central, 0x7000, 2);
    append_le(central, 0x5A8C, 2);
    append_le(central, crc, 4);
    append_le(central, size, 4);
    append_le(central, size, 4);
    append_le(central, name_size, 2);
    append_le(central, 0, 2);  // extra
    append_le(central, 0, 2);  // comment
    append_le(central, 0, 2);  // disk
    append_le(central, 0, 2);  // internal attributes
    append_le(central, 0, 4);  // external attributes
    append_le(central, base, 4);
    central += name;
    std::string end = "PK\x05\x06";
    append_le(end, 0, 2);
    append_le(end, 0, 2);
    append_le(end, 1, 2);
    append_le(end, 1, 2);
    append_le(end, static_cast<std::uint32_t>(central.size()), 4);
    append_le(end, base + static_cast<std::uint32_t>(local.size()), 4);
    append_le(end, 0, 2);  // comment
    return local + central + end;
}

// An ARJ main header (0x60 0xEA, basic header size, the 30-byte first
// header with file type 2, archive name, empty comment, CRC-32, no extended
// header) and the end mark; enough for a reader to know the archive.
inline std::string arj_main_header() {
    std::string basic;
    basic += '\x1E';                  // first header size: 30
    basic += '\x0B';                  // archiver version
    basic += '\x01';                  // minimum version to extract
    basic += '\x00';                  // host OS: MS-DOS
    basic += '\x00';                  // flags
    basic += '\x00';                  // security version
    basic += '\x02';                  // file type: main header
    basic += '\x00';                  // reserved
    append_le(basic, 0x5A8C7000, 4);  // created
    append_le(basic, 0x5A8C7000, 4);  // modified
    append_le(basic, 0, 4);           // archive size
    append_le(basic, 0, 4);           // security envelope position
    append_le(basic, 0, 2);           // where the file name starts
    append_le(basic, 0, 2);           // security envelope length
    append_le(basic, 0, 2);           // host data
    basic += "T.ARJ";
    basic += '\0';
    basic += '\0';  // comment
    std::string header = "\x60\xEA";
    append_le(header, static_cast<std::uint32_t>(basic.size()), 2);
    header += basic;
    append_le(header, crc32(basic), 4);
    append_le(header, 0, 2);  // no extended header
    return header + std::string("\x60\xEA\x00\x00", 4);
}

// One member of an archive built byte by byte, stored: a file, or with
// `mode` a folder, a link (data is its target) or a FIFO; `declared`, when
// given, is the original size the headers claim instead of the data's.
struct ArchiveMember {
    std::string name;
    std::string data;
    std::uint32_t mode = 0100644;
    std::optional<std::uint64_t> declared;
};

// A ZIP archive made on Unix (host 3, the mode in the external attributes)
// whose offsets count from `base`; a declared size past 32 bits goes in a
// ZIP64 field.
inline std::string zip_archive(const std::vector<ArchiveMember>& members, std::uint32_t base = 0) {
    std::string local;
    std::string central;
    for (const ArchiveMember& member : members) {
        const std::uint64_t original = member.declared.value_or(member.data.size());
        const bool big = original >= 0xFFFFFFFFULL;
        std::string extra;
        if (big) {
            append_le(extra, 1, 2);
            append_le(extra, 8, 2);
            append_le(extra, static_cast<std::uint32_t>(original), 4);
            append_le(extra, static_cast<std::uint32_t>(original >> 32), 4);
        }
        const auto offset = base + static_cast<std::uint32_t>(local.size());
        auto common = [&](std::string& out) {
            append_le(out, big ? 45 : 10, 2);  // version needed
            append_le(out, 0, 2);              // flags
            append_le(out, 0, 2);              // stored
            append_le(out, 0x7000, 2);
            append_le(out, 0x5A8C, 2);
            append_le(out, crc32(member.data), 4);
            append_le(out, static_cast<std::uint32_t>(member.data.size()), 4);
            append_le(out, big ? 0xFFFFFFFFU : static_cast<std::uint32_t>(original), 4);
            append_le(out, static_cast<std::uint32_t>(member.name.size()), 2);
            append_le(out, static_cast<std::uint32_t>(extra.size()), 2);
        };
        local += "PK\x03\x04";
        common(local);
        local += member.name + extra + member.data;
        central += "PK\x01\x02";
        append_le(central, 0x031E, 2);  // made by: Unix
        common(central);
        append_le(central, 0, 2);  // comment
        append_le(central, 0, 2);  // disk
        append_le(central, 0, 2);  // internal attributes
        append_le(central, member.mode << 16, 4);
        append_le(central, offset, 4);
        central += member.name + extra;
    }
    std::string end = "PK\x05\x06";
    append_le(end, 0, 2);
    append_le(end, 0, 2);
    append_le(end, static_cast<std::uint32_t>(members.size()), 2);
    append_le(end, static_cast<std::uint32_t>(members.size()), 2);
    append_le(end, static_cast<std::uint32_t>(central.size()), 4);
    append_le(end, base + static_cast<std::uint32_t>(local.size()), 4);
    append_le(end, 0, 2);
    return local + central + end;
}

// An ARJ archive made on Unix: the main header, one stored member header
// each (file type 0 for files, 3 for folders, 6 for Unix's special files,
// the mode in the access field), the end mark.
inline std::string arj_archive(const std::vector<ArchiveMember>& members) {
    auto header = [](const std::string& basic) {
        std::string out = "\x60\xEA";
        append_le(out, static_cast<std::uint32_t>(basic.size()), 2);
        out += basic;
        append_le(out, crc32(basic), 4);
        append_le(out, 0, 2);  // no extended header
        return out;
    };
    std::string archive = arj_main_header();
    archive.resize(archive.size() - 4);  // its end mark comes last
    for (const ArchiveMember& member : members) {
        const std::uint32_t kind = member.mode & 0170000U;
        std::string basic;
        basic += '\x1E';  // first header size
        basic += '\x0B';  // archiver version
        basic += '\x01';  // minimum version
        basic += '\x02';  // host OS: Unix
        basic += '\x00';  // flags
        basic += '\x00';  // method: stored
        basic += kind == 0100000U ? '\x00' : kind == 0040000U ? '\x03' : '\x06';
        basic += '\x00';
        append_le(basic, 0x5A8C7000, 4);
        append_le(basic, static_cast<std::uint32_t>(member.data.size()), 4);
        append_le(basic, static_cast<std::uint32_t>(member.declared.value_or(member.data.size())),
                  4);
        append_le(basic, crc32(member.data), 4);
        append_le(basic, 0, 2);  // where the file name starts
        append_le(basic, member.mode & 0xFFFFU, 2);
        append_le(basic, 0, 2);
        basic += member.name;
        basic += '\0';
        basic += '\0';  // comment
        archive += header(basic) + member.data;
    }
    return archive + std::string("\x60\xEA\x00\x00", 4);
}

// One stored LZH member with a level-1 header made on Unix: the mode in an
// extended header, a link as "name|target" with no data.
inline std::string lzh_unix_member(const ArchiveMember& member) {
    const bool link = (member.mode & 0170000U) == 0120000U;
    const std::string name = link ? member.name + "|" + member.data : member.name;
    const std::string data = link ? std::string() : member.data;
    std::string extended = "\x50";
    append_le(extended, member.mode & 0xFFFFU, 2);
    append_le(extended, 0, 2);  // no further extended header
    std::string header = (member.mode & 0170000U) == 0040000U ? "-lhd-" : "-lh0-";
    append_le(header, static_cast<std::uint32_t>(data.size() + extended.size()), 4);
    append_le(header, static_cast<std::uint32_t>(member.declared.value_or(data.size())), 4);
    append_le(header, 0x5A8C7000, 4);
    header += '\x20';
    header += '\x01';  // level 1
    header += static_cast<char>(name.size());
    header += name;
    append_le(header, lzh_crc(data), 2);
    header += 'U';
    append_le(header, static_cast<std::uint32_t>(extended.size()), 2);
    unsigned checksum = 0;
    for (unsigned char byte : header) checksum += byte;
    return std::string{static_cast<char>(header.size()), static_cast<char>(checksum & 0xFF)} +
           header + extended + data;
}

inline std::string lzh_archive(const std::vector<ArchiveMember>& members) {
    std::string archive;
    for (const ArchiveMember& member : members) archive += lzh_unix_member(member);
    return archive + '\0';
}

}  // namespace karvelon::dos_archives
