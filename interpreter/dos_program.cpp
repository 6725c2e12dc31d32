#include "interpreter/dos_program.h"

#include <algorithm>
#include <array>

#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

constexpr std::size_t kDosHeaderSize = 28;
constexpr std::size_t kZipEndSize = 22;
constexpr std::size_t kArjMaxHeader = 2600;
constexpr std::size_t kLzhMinHeader = 22;

// Reads from the highest byte down, so the bytes 34 12 (hex) give 0x1234. count is at most 4, and
// the caller has to make sure that the bytes are there.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The subtraction makes a mask of all ones when the low bit is set and 0 otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// Where the DOS part ends by its header's count of 512-byte pages.
std::uint64_t dos_image_end(std::string_view head) {
    const std::uint32_t last_page_bytes = little_endian(head, 2, 2);
    const std::uint32_t pages = little_endian(head, 4, 2);
    std::uint64_t end = std::uint64_t{pages} * 512;
    // A last-page count of 0 means a full page. With 3 pages and 100 bytes in the last, the end is
    // 1536 - 412 = 1124.
    if (last_page_bytes != 0 && last_page_bytes < 512 && end >= 512) end -= 512 - last_page_bytes;
    return std::max<std::uint64_t>(end, kDosHeaderSize);
}

bool zip_behind(std::string_view head, std::string_view tail, std::uint64_t size,
                std::uint64_t dos_end) {
    if (tail.size() < kZipEndSize) return false;
    const std::uint64_t tail_start = size - tail.size();
    // Runs backwards from the last place where a whole end record fits; i-- in the condition lets
    // offset 0 be tried without wrapping below it.
    for (std::size_t i = tail.size() - kZipEndSize + 1; i-- > 0;) {
        if (tail.compare(i, 4, "PK\x05\x06") != 0) continue;
        // The record's comment, whose length is at offset 20, must reach exactly to the end of the
        // file; this rejects a signature that merely occurs in other data.
        if (i + kZipEndSize + little_endian(tail, i + 20, 2) != tail.size()) continue;
        const std::uint32_t disk = little_endian(tail, i + 4, 2);
        const std::uint32_t directory_disk = little_endian(tail, i + 6, 2);
        const std::uint32_t here = little_endian(tail, i + 8, 2);
        const std::uint32_t total = little_endian(tail, i + 10, 2);
        const std::uint64_t directory_size = little_endian(tail, i + 12, 4);
        const std::uint64_t end_record = tail_start + i;
        // Archives split over several disks and empty ones are refused. The size test keeps the
        // subtraction below from wrapping.
        if (disk != 0 || directory_disk != 0 || here != total || total == 0 ||
            directory_size > end_record) {
            return false;
        }
        // The directory is taken to end where the end record starts, so its place follows from its
        // size, and the offset stored in the record is not needed.
        const std::uint64_t directory = end_record - directory_size;
        if (directory < dos_end) return false;
        if (directory >= tail_start) {
            return tail.compare(directory - tail_start, 4, "PK\x01\x02") == 0;
        }
        if (directory + 4 <= head.size()) return head.compare(directory, 4, "PK\x01\x02") == 0;
        return true;  // too far from both ends to be seen: the end record must do
    }
    return false;
}

bool arj_main_header_at(std::string_view head, std::size_t at) {
    if (at + 4 > head.size() || head[at] != '\x60' || head[at + 1] != '\xEA') return false;
    const std::size_t basic = little_endian(head, at + 2, 2);
    // At least 7 bytes are needed to hold the file type at offset 6; the last 4 added are the CRC
    // that follows the header.
    if (basic < 7 || basic > kArjMaxHeader || at + 4 + basic + 4 > head.size()) return false;
    const std::string_view header = head.substr(at + 4, basic);
    constexpr std::size_t kFileType = 6;
    constexpr char kMainHeader = 2;
    return header[kFileType] == kMainHeader &&
           crc32(header) == little_endian(head, at + 4 + basic, 4);
}

bool lzh_method(std::string_view id) {
    if (id[0] != '-' || id[1] != 'l' || id[4] != '-') return false;
    const std::string_view known = id[2] == 'h' ? "01234567ds" : id[2] == 'z' ? "s45" : "";
    return known.find(id[3]) != std::string_view::npos;
}

bool lzh_header_at(std::string_view head, std::size_t at, std::uint64_t size) {
    if (at + 2 + kLzhMinHeader > head.size() || !lzh_method(head.substr(at + 2, 5))) return false;
    // The packed data follows the header and has to fit in the file.
    const std::uint64_t packed = little_endian(head, at + 7, 4);
    // Each caller has checked that header_end lies within head, so the subtraction cannot wrap as
    // long as head is no longer than the file.
    const auto fits = [&](std::size_t header_end) { return packed <= size - header_end; };
    const int level = static_cast<unsigned char>(head[at + 20]);
    if (level == 0 || level == 1) {
        const std::size_t length = static_cast<unsigned char>(head[at]);
        const std::size_t name_length = static_cast<unsigned char>(head[at + 21]);
        // The length byte leaves out itself and the checksum byte, so the header ends at at + 2 +
        // length. A name of 8 bytes needs a length of at least 30.
        if (length < kLzhMinHeader + name_length || at + 2 + length > head.size()) return false;
        unsigned sum = 0;
        for (unsigned char byte : head.substr(at + 2, length)) sum += byte;
        return (sum & 0xFFU) == static_cast<unsigned char>(head[at + 1]) && fits(at + 2 + length);
    }
    if (level != 2) return false;
    // The extended headers, each led by its own size, fill the header exactly.
    const std::size_t length = little_endian(head, at, 2);
    // Offset of the first extended header's size; a size of 0 ends the chain. With a 5-byte
    // extension the next size is at 29, and the header must be 31 bytes long.
    constexpr std::size_t kFirstExtension = 24;
    if (length < kFirstExtension + 2 || at + length > head.size()) return false;
    std::size_t next = at + kFirstExtension;
    for (;;) {
        const std::size_t extension = little_endian(head, next, 2);
        if (extension == 0) return next + 2 == at + length && fits(at + length);
        // A size counts its own two bytes, so a smaller one holds no header; refusing it also
        // keeps the loop moving forward.
        if (extension < 3) return false;
        next += extension;
        if (next + 2 > at + length) return false;
    }
}

}  // namespace

bool has_dos_header(std::string_view first_bytes) {
    return first_bytes.starts_with("MZ") || first_bytes.starts_with("ZM");
}

ProgramKind classify_program(std::string_view name, std::string_view first_bytes, bool executable) {
    if (has_dos_header(first_bytes)) return ProgramKind::dos_program;
    const std::size_t dot = name.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    if (dosname::equals_ignoring_case(extension, ".bat")) return ProgramKind::batch_file;
    if (dosname::equals_ignoring_case(extension, ".com") ||
        dosname::equals_ignoring_case(extension, ".exe")) {
        return ProgramKind::dos_program;
    }
    return executable ? ProgramKind::linux_program : ProgramKind::none;
}

std::optional<ArchiveKind> find_embedded_archive(std::string_view head, std::string_view tail,
                                                 std::uint64_t size) {
    if (head.size() < kDosHeaderSize || !has_dos_header(head)) return std::nullopt;
    const std::uint64_t dos_end = dos_image_end(head);
    if (dos_end >= size) return std::nullopt;
    if (zip_behind(head, tail, size, dos_end)) return ArchiveKind::zip;
    // When the DOS part reaches past head, the scan starts at its end and finds nothing.
    for (std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(dos_end, head.size()));
         at < head.size(); ++at) {
        if (arj_main_header_at(head, at)) return ArchiveKind::arj;
        if (lzh_header_at(head, at, size)) return ArchiveKind::lzh;
    }
    return std::nullopt;
}

}  // namespace karvelon::interpreter
