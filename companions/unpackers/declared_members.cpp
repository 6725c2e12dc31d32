/*
 * Parses the headers of ZIP, ARJ and LZH archives through a read callback and turns them into a
 * member list, without unpacking any data. read_declared_members() picks one parser per format; it
 * locates its archive, walks from header to header, and gives nullopt as soon as a value it tests
 * does not fit. The checksum functions are called in the order start, add, end, and the CRC-32
 * behind them also checks ARJ headers. write_plain_arj() walks the same ARJ headers again to copy
 * the archive with cleaned names.
 */
#include "companions/unpackers/declared_members.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace karvelon::unpackers {

namespace {

using Kind = DeclaredMember::Kind;
using Members = std::vector<DeclaredMember>;

// Far enough to find the archive behind any DOS part a self-extracting
// program of the time had.
constexpr std::size_t kSearchBytes = std::size_t{256} * 1024;
constexpr std::size_t kZipEndSize = 22;
constexpr std::size_t kZipCentralSize = 46;
constexpr std::size_t kArjMaxBasicHeader = 2600;
constexpr std::uint32_t kNoSize32 = 0xFFFFFFFFU;
// More members than any archive over the air holds; a bound on the work a
// damaged directory can ask for.
constexpr std::size_t kMaxMembers = 65535;

// Reads a little-endian number from its highest byte down: 0x34 0x12 gives 0x12, then 0x1200 |
// 0x34 = 0x1234. The index is not checked here, so at + count must lie within `bytes`.
std::uint64_t le(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// One table per checksum, byte at a time: the files are read once more
// to be checked, so this is most of what checking costs.
template <std::uint32_t kPolynomial>
constexpr std::array<std::uint32_t, 256> reflected_table() {
    // Entry n is the CRC of the single byte n from a start of 0, lowest bit first. With 0xA001,
    // entry 1 goes through 0xA001, 0xF001, 0xD801, 0xCC01, 0xC601, 0xC301 and 0xC181 to 0xC0C1.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t value = 0; value < 256; ++value) {
        std::uint32_t crc = value;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
        table[value] = crc;
    }
    return table;
}
constexpr auto kCrc32Table = reflected_table<0xEDB88320U>();
constexpr auto kCrc16Table = reflected_table<0xA001U>();

// Works on the raw register: the caller starts it at 0xFFFFFFFF and inverts the last value, so
// pieces can be chained in between.
std::uint32_t crc32_add(std::uint32_t crc, std::string_view bytes) {
    for (unsigned char byte : bytes) crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFFU];
    return crc;
}

std::uint32_t crc16_add(std::uint32_t crc, std::string_view bytes) {
    for (unsigned char byte : bytes) crc = (crc >> 8) ^ kCrc16Table[(crc ^ byte) & 0xFFU];
    return crc & 0xFFFFU;
}

Kind kind_of_mode(std::uint32_t mode) {
    // A mode without type bits counts as a regular file; devices, pipes and sockets end in
    // special.
    switch (mode & S_IFMT) {
        case 0:
        case S_IFREG:
            return Kind::file;
        case S_IFDIR:
            return Kind::directory;
        case S_IFLNK:
            return Kind::link;
        default:
            return Kind::special;
    }
}

// ZIP: the central directory, which ends right before the end record at the
// end of the file, wherever the offsets inside it count from.
std::optional<Members> zip_members(const ReadAt& read, std::uint64_t file_size) {
    // Only the end record's own comment may follow it, so it has to begin in the last 22 + 65535 =
    // 65557 bytes.
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(file_size, kZipEndSize + 65535));
    const std::uint64_t tail_start = file_size - tail_size;
    const std::string tail = read(tail_start, tail_size);
    if (tail.size() != tail_size || tail_size < kZipEndSize) return std::nullopt;
    std::optional<std::size_t> end;
    // Goes backward from the last place where 22 bytes still fit. The signature may also occur
    // inside the comment, so a hit counts only when its comment length reaches exactly to the end:
    // with a 5-byte comment, i is tail_size - 27.
    for (std::size_t i = tail_size - kZipEndSize + 1; i-- > 0;) {
        if (tail.compare(i, 4, "PK\x05\x06") == 0 &&
            i + kZipEndSize + le(tail, i + 20, 2) == tail_size) {
            end = i;
            break;
        }
    }
    if (!end) return std::nullopt;
    std::uint64_t count = le(tail, *end + 10, 2);
    std::uint64_t directory_size = le(tail, *end + 12, 4);
    // The directory is placed by its end and its size and not by its stored offset, which may be
    // off by the length of a program in front of the archive.
    std::uint64_t directory_end = tail_start + *end;
    if (count == 0xFFFF || directory_size == kNoSize32) {
        // ZIP64: the locator right before the end record names its record.
        if (*end < 20 || tail.compare(*end - 20, 4, "PK\x06\x07") != 0) return std::nullopt;
        const std::uint64_t record = le(tail, *end - 20 + 8, 8);
        const std::string big = read(record, 56);
        if (big.size() != 56 || big.compare(0, 4, "PK\x06\x06") != 0) return std::nullopt;
        count = le(big, 32, 8);
        directory_size = le(big, 40, 8);
        directory_end = record;
    }
    // Tested before the read, so that a damaged size cannot ask for too much: an entry takes at
    // most 46 + 3 * 65535 = 196651 bytes, so 2 members allow 393302. Limiting the count first
    // keeps the product from overflowing, and directory_end bounds the subtraction below.
    if (count > kMaxMembers || directory_size > directory_end ||
        directory_size > count * (kZipCentralSize + std::size_t{3} * 65535)) {
        return std::nullopt;
    }
    const std::string directory =
        read(directory_end - directory_size, static_cast<std::size_t>(directory_size));
    if (directory.size() != directory_size) return std::nullopt;
    Members members;
    std::size_t at = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
        if (at + kZipCentralSize > directory.size() ||
            directory.compare(at, 4, "PK\x01\x02") != 0) {
            return std::nullopt;
        }
        const auto host = static_cast<unsigned>(le(directory, at + 5, 1));
        const auto crc = static_cast<std::uint32_t>(le(directory, at + 16, 4));
        std::uint64_t size = le(directory, at + 24, 4);
        const std::size_t name_size = le(directory, at + 28, 2);
        const std::size_t extra_size = le(directory, at + 30, 2);
        const std::size_t comment_size = le(directory, at + 32, 2);
        const auto attributes = static_cast<std::uint32_t>(le(directory, at + 38, 4));
        const std::size_t next = at + kZipCentralSize + name_size + extra_size + comment_size;
        if (next > directory.size()) return std::nullopt;
        DeclaredMember member;
        member.name = directory.substr(at + kZipCentralSize, name_size);
        member.checksum = crc;
        if (size == kNoSize32) {
            // The ZIP64 field holds the original size first when it is there.
            for (std::size_t e = at + kZipCentralSize + name_size, extra_end = e + extra_size;
                 e + 4 <= extra_end;) {
                const std::size_t field = le(directory, e + 2, 2);
                if (le(directory, e, 2) == 1 && field >= 8 && e + 4 + 8 <= extra_end) {
                    size = le(directory, e + 4, 8);
                }
                e += 4 + field;
            }
        }
        member.size = size;
        constexpr unsigned kUnixHost = 3;
        // Unix hosts keep st_mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, a
        // regular file. Other hosts, and a mode of 0, are judged by the DOS directory bit 0x10.
        if (host == kUnixHost && (attributes >> 16) != 0) {
            member.kind = kind_of_mode(attributes >> 16);
        } else {
            member.kind = (attributes & 0x10U) != 0 ? Kind::directory : Kind::file;
        }
        if (member.name.ends_with('/') || member.name.ends_with('\\')) {
            member.kind = member.kind == Kind::file ? Kind::directory : member.kind;
        }
        members.push_back(std::move(member));
        at = next;
    }
    return members;
}

// ARJ: a basic header (0x60 0xEA, its size, the header, CRC-32), then
// extended headers each with its size, ending in a size of 0.
struct ArjHeader {
    // Empty for the header of size 0 that closes the archive and in no other case; the callers
    // stop on it.
    std::string basic;
    std::uint64_t end = 0;  // where what follows the header begins
};

std::optional<ArjHeader> arj_header(const ReadAt& read, std::uint64_t at) {
    const std::string start = read(at, 4);
    if (start.size() != 4 || start.compare(0, 2, "\x60\xEA") != 0) return std::nullopt;
    const std::size_t size = le(start, 2, 2);
    if (size == 0) return ArjHeader{{}, at + 4};
    if (size > kArjMaxBasicHeader) return std::nullopt;
    const std::string rest = read(at + 4, size + 4);
    if (rest.size() != size + 4) return std::nullopt;
    ArjHeader header{rest.substr(0, size), 0};
    // The stored CRC covers the basic header without its marker and size. It also tells a real
    // header from a chance 0x60 0xEA in program code.
    if (crc32_add(0xFFFFFFFFU, header.basic) != ~static_cast<std::uint32_t>(le(rest, size, 4))) {
        return std::nullopt;
    }
    // Past marker and size (4), the header, and its CRC (4): a 40-byte header at 0 gives 48, and
    // if the first extended size there is 0, end becomes 50.
    std::uint64_t next = at + 4 + size + 4;
    for (int extended = 0;; ++extended) {
        const std::string length = read(next, 2);
        // Up to 16 extended headers are followed before the closing 0, so damaged sizes cannot
        // keep the loop going.
        if (length.size() != 2 || extended > 16) return std::nullopt;
        const std::uint64_t extended_size = le(length, 0, 2);
        next += 2;
        if (extended_size == 0) break;
        next += extended_size + 4;
    }
    header.end = next;
    return header;
}

constexpr std::size_t kArjFileType = 6;

// The archive's main header: the first basic header of file type 2.
std::optional<std::pair<std::uint64_t, ArjHeader>> arj_main_header(const ReadAt& read) {
    const std::string head = read(0, kSearchBytes);
    // Resumes one byte after a failed hit, since the sizes in a false header say nothing about
    // where the real one begins.
    for (std::size_t at = head.find("\x60\xEA"); at != std::string::npos;
         at = head.find("\x60\xEA", at + 1)) {
        auto header = arj_header(read, at);
        if (header && header->basic.size() > kArjFileType && header->basic[kArjFileType] == 2) {
            return std::pair{std::uint64_t{at}, std::move(*header)};
        }
    }
    return std::nullopt;
}

std::optional<Members> arj_members(const ReadAt& read, std::uint64_t file_size) {
    const auto main = arj_main_header(read);
    if (!main) return std::nullopt;
    Members members;
    // The list is returned only when the closing empty header is reached; a file that ends before
    // it yields nullopt and not the members found so far.
    for (std::uint64_t at = main->second.end;;) {
        auto header = arj_header(read, at);
        if (!header) return std::nullopt;
        if (header->basic.empty()) return members;
        const std::string& basic = header->basic;
        const std::size_t first_size = static_cast<unsigned char>(basic[0]);
        constexpr std::size_t kFirstHeader = 30;
        // The fixed fields read below end at byte 24, so a first header of at least 26 bytes holds
        // them. The name begins where the first header ends.
        if (first_size < kFirstHeader - 4 || first_size > basic.size() ||
            members.size() >= kMaxMembers) {
            return std::nullopt;
        }
        const std::uint64_t packed = le(basic, 12, 4);
        DeclaredMember member;
        const std::size_t name_end = basic.find('\0', first_size);
        member.name = basic.substr(
            first_size, name_end == std::string::npos ? std::string::npos : name_end - first_size);
        member.size = le(basic, 16, 4);
        member.checksum = static_cast<std::uint32_t>(le(basic, 20, 4));
        switch (basic[kArjFileType]) {
            case 0:  // binary
            case 1:  // 7-bit text
                member.kind = Kind::file;
                break;
            case 3:
                member.kind = Kind::directory;
                break;
            default:  // volume and chapter labels, and the special files of Unix
                member.kind = Kind::special;
                break;
        }
        // The next header follows the packed data: with header->end at 150 and 100 packed bytes it
        // is looked for at 250. A position past the end of the file means the data was cut off.
        at = header->end + packed;
        if (at > file_size) return std::nullopt;
        members.push_back(std::move(member));
    }
}

// LZH: member headers of level 0, 1 or 2, each followed by its packed data;
// a zero byte ends the archive.
struct LzhHeader {
    DeclaredMember member;
    std::uint64_t next = 0;
};

// Matches five characters such as -lh5-, of which the fourth may be anything. The size is tested
// first, so a short read gives false.
bool lzh_method(std::string_view bytes, std::size_t at) {
    return bytes.size() >= at + 5 && bytes[at] == '-' && bytes[at + 1] == 'l' &&
           (bytes[at + 2] == 'h' || bytes[at + 2] == 'z') && bytes[at + 4] == '-';
}

// The extended headers from `at`, whose first size is `first`; `limit`
// bounds them. Adds the name parts and the Unix mode to the member.
bool lzh_extended(const ReadAt& read, std::uint64_t at, std::size_t first, std::uint64_t limit,
                  DeclaredMember& member, std::uint64_t& total) {
    std::string directory;
    std::optional<std::string> file_name;
    std::size_t size = first;
    total = 0;
    for (int count = 0; size != 0; ++count) {
        // A field holds at least its type byte and the 2-byte size of the next one, hence 3. With
        // size 8 there are 5 bytes of data between them. The count bounds long chains of tiny
        // fields.
        if (size < 3 || count > 64 || at + size > limit) return false;
        const std::string field = read(at, size);
        if (field.size() != size) return false;
        const auto type = static_cast<unsigned char>(field[0]);
        const std::string data = field.substr(1, size - 3);
        if (type == 0x01) file_name = data;
        if (type == 0x02) {
            directory = data;
            std::ranges::replace(directory, '\xFF', '/');
            if (!directory.empty() && !directory.ends_with('/')) directory += '/';
        }
        if (type == 0x50 && data.size() >= 2) {
            const Kind kind = kind_of_mode(static_cast<std::uint32_t>(le(data, 0, 2)));
            // A mode that says regular file does not undo a directory already known from the
            // method -lhd-.
            if (kind != Kind::file || member.kind == Kind::file) member.kind = kind;
        }
        at += size;
        total += size;
        size = le(field, size - 2, 2);
    }
    // Joined after the loop, because the name and folder fields may come in either order; without
    // a name field the name from the basic header stays.
    if (file_name) member.name = *file_name;
    member.name = directory + member.name;
    return true;
}

std::optional<LzhHeader> lzh_header(const ReadAt& read, std::uint64_t at, std::uint64_t file_size) {
    const std::string base = read(at, 26);
    if (base.size() < 22 || !lzh_method(base, 2)) return std::nullopt;
    LzhHeader header;
    DeclaredMember& member = header.member;
    const std::uint64_t packed = le(base, 7, 4);
    member.size = le(base, 11, 4);
    const auto level = static_cast<unsigned char>(base[20]);
    if (base.compare(2, 5, "-lhd-") == 0) member.kind = Kind::directory;
    if (level == 0 || level == 1) {
        // Byte 0 counts the header without its first two bytes, and byte 1 is the sum of the rest
        // modulo 256. At least 20 is needed for the name length at byte 21 to exist.
        const std::size_t size = static_cast<unsigned char>(base[0]);
        const std::string whole = read(at, 2 + size);
        if (whole.size() != 2 + size || size < 20) return std::nullopt;
        unsigned sum = 0;
        for (std::size_t i = 2; i < whole.size(); ++i) sum += static_cast<unsigned char>(whole[i]);
        if ((sum & 0xFFU) != static_cast<unsigned char>(whole[1])) return std::nullopt;
        const std::size_t name_size = static_cast<unsigned char>(whole[21]);
        if (22 + name_size + 2 > whole.size()) return std::nullopt;
        member.name = whole.substr(22, name_size);
        member.checksum = static_cast<std::uint32_t>(le(whole, 22 + name_size, 2));
        std::uint64_t extended_total = 0;
        if (level == 1) {
            const std::size_t first = le(whole, whole.size() - 2, 2);
            if (!lzh_extended(read, at + whole.size(), first, file_size, member, extended_total) ||
                extended_total > packed) {
                return std::nullopt;
            }
        }
        // In level 1 the packed size also counts the extended headers, so they are not added
        // again: a 40-byte base header and 500 packed bytes, 30 of them extended headers, put the
        // next header at at + 540.
        header.next = at + whole.size() + packed;
    } else if (level == 2) {
        const std::uint64_t total = le(base, 0, 2);
        member.checksum = static_cast<std::uint32_t>(le(base, 21, 2));
        std::uint64_t extended_total = 0;
        // In level 2 the total covers the whole header, and the packed size the data alone. The
        // chain starts at byte 26 and must fill the total exactly: a total of 60 needs 34 bytes of
        // extended headers.
        if (!lzh_extended(read, at + 26, le(base, 24, 2), at + total, member, extended_total) ||
            26 + extended_total != total) {
            return std::nullopt;
        }
        header.next = at + total + packed;
    } else {
        return std::nullopt;
    }
    std::ranges::replace(member.name, '\xFF', '/');
    // Unix LZH archivers store a link as "name|target".
    if (const std::size_t bar = member.name.find('|'); bar != std::string::npos) {
        member.name.resize(bar);
        member.kind = Kind::link;
    }
    if (header.next > file_size) return std::nullopt;
    return header;
}

std::optional<Members> lzh_members(const ReadAt& read, std::uint64_t file_size) {
    const std::string head = read(0, kSearchBytes);
    std::optional<LzhHeader> first;
    std::size_t start = 0;
    // The method stands two bytes into a header, so a hit before offset 2 is passed over. The loop
    // stops at the first header that parses, which leaves its position in start.
    for (std::size_t at = head.find("-l"); at != std::string::npos && !first;
         at = head.find("-l", at + 1)) {
        if (at < 2) continue;
        first = lzh_header(read, at - 2, file_size);
        start = at - 2;
    }
    if (!first) return std::nullopt;
    Members members;
    for (std::uint64_t at = start;;) {
        const std::string mark = read(at, 1);
        // The end of the file is accepted as the end of the archive even without the zero byte.
        if (mark.empty() || mark[0] == '\0') return members;
        auto header = lzh_header(read, at, file_size);
        if (!header || members.size() >= kMaxMembers) return std::nullopt;
        members.push_back(std::move(header->member));
        at = header->next;
    }
}

}  // namespace

std::optional<std::vector<DeclaredMember>> read_declared_members(ArchiveFormat format,
                                                                 const ReadAt& read,
                                                                 std::uint64_t file_size) {
    // LZH leaves the switch for the final return, and so would a format added to the enum without
    // a case of its own.
    switch (format) {
        case ArchiveFormat::zip:
            return zip_members(read, file_size);
        case ArchiveFormat::arj:
            return arj_members(read, file_size);
        case ArchiveFormat::lzh:
            break;
    }
    return lzh_members(read, file_size);
}

std::uint32_t checksum_start(ArchiveFormat format) {
    // CRC-32 starts from all ones and is inverted at the end, CRC-16 does neither; an empty file
    // comes out as 0 in both.
    return format == ArchiveFormat::lzh ? 0 : 0xFFFFFFFFU;
}

std::uint32_t checksum_add(ArchiveFormat format, std::uint32_t running, std::string_view bytes) {
    return format == ArchiveFormat::lzh ? crc16_add(running, bytes) : crc32_add(running, bytes);
}

std::uint32_t checksum_end(ArchiveFormat format, std::uint32_t running) {
    return format == ArchiveFormat::lzh ? running : ~running;
}

std::string plain_relative_name(std::string_view name) {
    std::string plain;
    bool first = true;
    // Works component by component: C:\..\DOCS//A.TXT gives DOCS/A.TXT. A ".." is dropped without
    // taking back the component before it, so a/../b becomes a/b.
    while (!name.empty()) {
        const std::size_t separator = name.find_first_of("/\\");
        std::string_view part = name.substr(0, separator);
        name =
            separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
        // The drive goes before the tests below, so that C:.. is still recognised as "..".
        if (first && part.size() >= 2 && part[1] == ':') part.remove_prefix(2);
        first = false;
        if (part.empty() || part == "." || part == "..") continue;
        if (!plain.empty()) plain += '/';
        plain += part;
    }
    return plain;
}

bool write_plain_arj(const ReadAt& read, std::uint64_t file_size,
                     const std::function<bool(std::string_view)>& write) {
    const auto main = arj_main_header(read);
    if (!main) return false;
    auto copy = [&](std::uint64_t from, std::uint64_t to) {
        constexpr std::size_t kPiece = 65536;
        for (std::uint64_t at = from; at < to;) {
            const std::string piece =
                read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, to - at)));
            // An empty piece means the file ended early; without this test the loop would not
            // advance.
            if (piece.empty() || !write(piece)) return false;
            at += piece.size();
        }
        return true;
    };
    // Starting at the main header leaves out any program in front of the archive.
    if (!copy(main->first, main->second.end)) return false;
    for (std::uint64_t at = main->second.end;;) {
        auto header = arj_header(read, at);
        if (!header) return false;
        // The length is given because the literal holds zero bytes, at which the string would
        // otherwise end. Whatever follows the end marker in the input is not copied.
        if (header->basic.empty()) return write(std::string_view("\x60\xEA\0\0", 4));
        const std::string& basic = header->basic;
        const std::size_t first_size = static_cast<unsigned char>(basic[0]);
        constexpr std::size_t kFirstHeader = 30;
        if (first_size < kFirstHeader - 4 || first_size > basic.size()) return false;
        const std::uint64_t packed = le(basic, 12, 4);
        const std::uint64_t data_end = header->end + packed;
        if (data_end > file_size) return false;
        const char type = basic[kArjFileType];
        const std::size_t name_end = basic.find('\0', first_size);
        const std::string name = plain_relative_name(std::string_view(basic).substr(
            first_size, name_end == std::string::npos ? std::string::npos : name_end - first_size));
        if ((type == 0 || type == 1 || type == 3) && !name.empty()) {
            const std::size_t comment_end =
                name_end == std::string::npos ? std::string::npos : basic.find('\0', name_end + 1);
            // After the first header come the new name and the old comment, each closed by a zero
            // byte; bytes behind the comment are left out.
            std::string plain = basic.substr(0, first_size) + name + '\0';
            if (name_end != std::string::npos) {
                plain += basic.substr(name_end + 1, comment_end == std::string::npos
                                                        ? std::string::npos
                                                        : comment_end - name_end - 1);
            }
            plain += '\0';
            // Where the last component begins, and the separators are "/".
            const std::size_t leaf = name.rfind('/') + 1;
            plain[24] = static_cast<char>(leaf & 0xFFU);
            plain[25] = static_cast<char>(leaf >> 8);
            std::string out = "\x60\xEA";
            // Cleaning cannot lengthen a name, so the size stays near the 2600 allowed on reading
            // and fits in two bytes: 300 is written as 0x2C 0x01.
            out += static_cast<char>(plain.size() & 0xFFU);
            out += static_cast<char>(plain.size() >> 8);
            out += plain;
            const std::uint32_t crc = ~crc32_add(0xFFFFFFFFU, plain);
            for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (8 * i)) & 0xFFU);
            if (!write(out)) return false;
            // The extended headers and the data as they were.
            if (!copy(at + 4 + basic.size() + 4, data_end)) return false;
        }
        // Reached for members left out as well, so their data is passed over without being copied.
        at = data_end;
    }
}

std::string stored_leaf(const std::string& name) {
    // Trailing separators go first, so that a folder stored as DOCS/SUB/ yields SUB and not an
    // empty string.
    std::string_view view = name;
    while (!view.empty() && (view.back() == '/' || view.back() == '\\')) view.remove_suffix(1);
    const std::size_t separator = view.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? view : view.substr(separator + 1));
}

}  // namespace karvelon::unpackers
