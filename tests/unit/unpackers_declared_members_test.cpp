// What an archive declares, read from archives built byte by byte: each
// kind, plain and behind a DOS part, and damaged ones; the plain names that
// arj is given, and the refusal of links that the real programs run under.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "companions/unpackers/declared_members.h"
#include "companions/unpackers/no_links.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::unpackers {
namespace {

using dos_archives::ArchiveMember;
using Kind = DeclaredMember::Kind;

// Reads the list from an archive held in memory; nullopt means that its headers do not hold
// together.
std::optional<std::vector<DeclaredMember>> declared(ArchiveFormat format,
                                                    const std::string& bytes) {
    return read_declared_members(
        format,
        [&](std::uint64_t offset, std::size_t length) {
            // Past the end this gives an empty string, where substr would throw for an offset
            // beyond the size. A read across the end gives only the bytes there are.
            return offset >= bytes.size() ? std::string() : bytes.substr(offset, length);
        },
        bytes.size());
}

// A stub_size of 0 builds the plain archive, any other puts a DOS part of that size in front.
std::string build(ArchiveFormat format, const std::vector<ArchiveMember>& members,
                  std::size_t stub_size) {
    const std::string stub = stub_size == 0 ? "" : dos_archives::dos_stub(stub_size);
    switch (format) {
        case ArchiveFormat::zip:
            // ZIP keeps the offsets of its members in a directory, so the builder must know how
            // many bytes come before them.
            return stub +
                   dos_archives::zip_archive(members, static_cast<std::uint32_t>(stub.size()));
        case ArchiveFormat::arj:
            return stub + dos_archives::arj_archive(members);
        case ArchiveFormat::lzh:
            // Leaves the switch for the return below it, so that every path returns a value.
            break;
    }
    return stub + dos_archives::lzh_archive(members);
}

// LZH has a checksum of its own; the other two share CRC-32. It is taken over the real data, also
// where a member declares another size.
std::uint32_t expected_checksum(ArchiveFormat format, const std::string& data) {
    return format == ArchiveFormat::lzh ? dos_archives::lzh_crc(data) : dos_archives::crc32(data);
}

TEST(DeclaredMembers, EachKindPlainAndBehindADosPart) {
    // The mode carries the kind of the member in its upper bits. Where declared is set, the header
    // states that size instead of the true one: liegt.bin holds 100 bytes and claims 7, and 7 is
    // what must be read.
    const std::vector<ArchiveMember> members = {
        {.name = "a.txt", .data = "een\n", .mode = 0100644, .declared = {}},
        {.name = "sub/b.bin", .data = std::string(3000, 'b'), .mode = 0100600, .declared = {}},
        {.name = "sub", .data = "", .mode = 040755, .declared = {}},
        {.name = "lnk", .data = "/elders", .mode = 0120777, .declared = {}},
        {.name = "fifo", .data = "", .mode = 010644, .declared = {}},
        {.name = "liegt.bin", .data = std::string(100, 'l'), .mode = 0100644, .declared = 7},
    };
    for (ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::arj, ArchiveFormat::lzh}) {
        // Behind a stub the first header is not at offset 0, so the reader has to find it.
        for (std::size_t stub : {std::size_t{0}, std::size_t{1500}, std::size_t{40000}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " behind " +
                         std::to_string(stub));
            const auto found = declared(format, build(format, members, stub));
            ASSERT_TRUE(found.has_value());
            // An ASSERT, because the loop indexes the list by the position in members, which also
            // fixes the order of the list.
            ASSERT_EQ(found->size(), members.size());
            for (std::size_t i = 0; i < members.size(); ++i) {
                const ArchiveMember& member = members[i];
                const DeclaredMember& got = (*found)[i];
                SCOPED_TRACE(member.name);
                EXPECT_EQ(got.name, member.name);
                // Keeps the file type bits alone: 0100644 becomes 0100000, a regular file, and the
                // fifo's 010644 becomes 0010000, which falls through to special below.
                const std::uint32_t type = member.mode & 0170000U;
                // ARJ knows no kinds of special file apart.
                const Kind kind = type == 0100000U   ? Kind::file
                                  : type == 0040000U ? Kind::directory
                                  : type == 0120000U && format != ArchiveFormat::arj
                                      ? Kind::link
                                      : Kind::special;
                EXPECT_EQ(got.kind, kind);
                // Size and checksum are compared for files only; the data of lnk, for one, is its
                // target.
                if (kind == Kind::file) {
                    EXPECT_EQ(got.size, member.declared.value_or(member.data.size()));
                    EXPECT_EQ(got.checksum, expected_checksum(format, member.data));
                }
            }
        }
    }
}

TEST(DeclaredMembers, AZip64SizeIsRead) {
    // 2^50 does not fit in the 32-bit size field of a plain ZIP header, so it must come from the
    // Zip64 field. Only the header claims this size; the member itself is empty.
    const auto found = declared(
        ArchiveFormat::zip,
        dos_archives::zip_archive(
            {{.name = "reus", .data = "", .mode = 0100644, .declared = std::uint64_t{1} << 50}}));
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1U);
    EXPECT_EQ(found->front().size, std::uint64_t{1} << 50);
}

// An archive whose headers do not hold together is no list at all: cut off,
// a header checksum wrong, or no archive of the kind.
TEST(DeclaredMembers, DamagedArchivesGiveNoList) {
    const std::vector<ArchiveMember> members = {
        {.name = "a.txt", .data = std::string(500, 'a'), .mode = 0100644, .declared = {}},
        {.name = "b.txt", .data = std::string(500, 'b'), .mode = 0100644, .declared = {}}};
    for (ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::arj, ArchiveFormat::lzh}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string whole = build(format, members, 0);
        // The undamaged archive must be read first, or the refusals below would prove nothing.
        ASSERT_TRUE(declared(format, whole).has_value());
        // 600 bytes are more than the 500 that one member holds, so the cut takes away more than
        // the end of the last member's data.
        EXPECT_FALSE(declared(format, whole.substr(0, whole.size() - 600)).has_value());
        EXPECT_FALSE(declared(format, "dit is geen archief\n").has_value());
        EXPECT_FALSE(declared(format, "").has_value());
    }
    std::string arj = build(ArchiveFormat::arj, members, 0);
    // The second header's name: its CRC no longer matches.
    arj[arj.find("b.txt")] = 'c';
    EXPECT_FALSE(declared(ArchiveFormat::arj, arj).has_value());
    // The same change for LZH. ZIP has no part in this, as its headers carry no checksum of their
    // own.
    std::string lzh = build(ArchiveFormat::lzh, members, 0);
    lzh[lzh.find("b.txt")] = 'c';
    EXPECT_FALSE(declared(ArchiveFormat::lzh, lzh).has_value());
}

TEST(PlainRelativeName, KeepsOnlyWhatStaysInside) {
    struct Case {
        const char* stored;
        const char* plain;
    };
    // A backslash counts as a slash; a drive letter, empty steps, "." and ".." are dropped. A ".."
    // does not take the step before it along: "a/../../../b.txt" becomes "a/b.txt". If nothing is
    // left, the name is empty.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.txt", "sub/b.txt"},
        {"sub\\b.txt", "sub/b.txt"},
        {"../a.txt", "a.txt"},
        {"..\\..\\a.txt", "a.txt"},
        {"a/../../../b.txt", "a/b.txt"},
        {"/etc/passwd", "etc/passwd"},
        {"//host/x", "host/x"},
        {"C:\\DOS\\a.com", "DOS/a.com"},
        {"c:a.txt", "a.txt"},
        {"./a//b/./c", "a/b/c"},
        {"..", ""},
        {"", ""},
        {"a:b/c", "b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(plain_relative_name(c.stored), c.plain);
    }
}

// The copy that arj gets: plain names, every header checksum right, the data
// as it was, no links or special files.
TEST(PlainArj, NamesArePlainAndTheRestIsKept) {
    // Three of the five survive: the link goes because of its kind, and ".." because no name is
    // left of it.
    const std::vector<ArchiveMember> members = {
        {.name = "../../omhoog.txt", .data = "x\n", .mode = 0100644, .declared = {}},
        {.name = "lnk", .data = "/elders", .mode = 0120777, .declared = {}},
        {.name = "..\\..\\terug.txt",
         .data = std::string(70000, 't'),
         .mode = 0100644,
         .declared = {}},
        {.name = "map", .data = "", .mode = 040755, .declared = {}},
        {.name = "..", .data = "y", .mode = 0100644, .declared = {}},
    };
    const std::string original = dos_archives::dos_stub(1500) + dos_archives::arj_archive(members);
    std::string copy;
    ASSERT_TRUE(write_plain_arj(
        [&](std::uint64_t offset, std::size_t length) {
            return offset >= original.size() ? std::string() : original.substr(offset, length);
        },
        original.size(),
        [&](std::string_view piece) {
            // The pieces are joined in the order they come, so the copy is exactly what was
            // written.
            copy += piece;
            return true;
        }));
    // Reading the copy back also checks its header checksums, since a wrong one gives no list, as
    // DamagedArchivesGiveNoList shows.
    const auto found = declared(ArchiveFormat::arj, copy);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 3U);
    EXPECT_EQ((*found)[0].name, "omhoog.txt");
    EXPECT_EQ((*found)[1].name, "terug.txt");
    EXPECT_EQ((*found)[1].size, 70000U);
    EXPECT_EQ((*found)[1].checksum, dos_archives::crc32(std::string(70000, 't')));
    EXPECT_EQ((*found)[2].name, "map");
    EXPECT_EQ((*found)[2].kind, Kind::directory);
    // The checksum above is only what the header declares; this shows that the data itself was
    // copied unbroken.
    EXPECT_NE(copy.find(std::string(70000, 't')), std::string::npos);
}

// In a child, since the refusal cannot be undone: links, hard links, FIFOs
// and devices are refused, and ordinary files are still made.
TEST(NoLinks, TheCallsThatMakeThemAreRefused) {
    // qemu-user cannot filter its guest's calls and refuses the filter; the
    // companion then relies on its check of each entry alone.
    constexpr int kNoFilterHere = 100;
    testing_support::TemporaryDirectory scratch;
    const std::string root = scratch.path().string();
    // The child counts its failures and hands them over as its exit status, since a failed EXPECT
    // there would not reach the parent's results.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        // At most six failures can be counted below, so 100 cannot be mistaken for a count. _exit
        // also keeps the child from running the destructor of scratch, which the parent still
        // needs.
        if (!refuse_links_and_devices()) ::_exit(kNoFilterHere);
        const std::string file = root + "/file";
        // Made after the refusal is in force, to show that ordinary files still work, and before
        // the hard link, which needs an existing target.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) ++failures;
        // Success is a failure here, and so is any error but EPERM: the call must be refused, not
        // fail for another reason. errno is read only after a call that failed.
        if (::symlink(file.c_str(), (root + "/sym").c_str()) == 0 || errno != EPERM) ++failures;
        if (::link(file.c_str(), (root + "/hard").c_str()) == 0 || errno != EPERM) ++failures;
        if (::mkfifo((root + "/fifo").c_str(), 0600) == 0 || errno != EPERM) ++failures;
        if (::mknod((root + "/dev").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 ||
            errno != EPERM) {
            ++failures;
        }
        // Directories must still be allowed, as archives hold them too.
        if (::mkdir((root + "/dir").c_str(), 0700) != 0) ++failures;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked first, because a child ended by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoFilterHere) GTEST_SKIP() << "this system refuses a call filter";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // symlink_status looks at the link itself, so a link would be noticed even if its target were
    // gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(scratch.path() / "sym")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "fifo"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path() / "dir"));
}

}  // namespace
}  // namespace karvelon::unpackers
