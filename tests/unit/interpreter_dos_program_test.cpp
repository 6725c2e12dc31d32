// What a found program is, and which archive a DOS program carries: the
// signatures of each format behind a DOS part, and the near misses that
// must not count.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "interpreter/dos_program.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/row_name.h"

namespace karvelon::interpreter {
namespace {

using namespace dos_archives;

struct ByHeaderThenExtensionThenExecuteBitCase {
    const char* name;
    std::string_view first_bytes;
    bool executable;
    ProgramKind kind;
};

const ByHeaderThenExtensionThenExecuteBitCase kByHeaderThenExtensionThenExecuteBitCases[] = {
    {"SETUP.EXE", "MZ\x90", false, ProgramKind::dos_program},
    {"setup", "MZ\x90", true, ProgramKind::dos_program},  // a header wins over the bit
    {"SETUP", "ZM", false, ProgramKind::dos_program},
    {"AUTO7.EXE", "#!/bin/sh\n", true, ProgramKind::dos_program},  // junk with a DOS name
    {"Auto7.Com", "", false, ProgramKind::dos_program},
    {"RUN.BAT", "@echo off\r\n", false, ProgramKind::batch_file},
    {"run.bat", "echo\n", true, ProgramKind::batch_file},
    {"auto7",
     "\x7F"
     "ELF",
     true, ProgramKind::linux_program},
    {"auto7",
     "\x7F"
     "ELF",
     false, ProgramKind::none},
    {"readme.txt", "text", false, ProgramKind::none},
    {"exe", "#!", true, ProgramKind::linux_program},  // no dot: no extension
    {"M", "M", false, ProgramKind::none},
};

void PrintTo(const ByHeaderThenExtensionThenExecuteBitCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class ClassifyProgram : public testing::TestWithParam<ByHeaderThenExtensionThenExecuteBitCase> {};

TEST_P(ClassifyProgram, ByHeaderThenExtensionThenExecuteBit) {
    const ByHeaderThenExtensionThenExecuteBitCase& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_program(c.name, c.first_bytes, c.executable), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClassifyProgram, testing::ValuesIn(kByHeaderThenExtensionThenExecuteBitCases),
    [](const testing::TestParamInfo<ByHeaderThenExtensionThenExecuteBitCase>& row) {
        return karvelon::testing_support::row_name_in(
            kByHeaderThenExtensionThenExecuteBitCases, row.index,
            [](const ByHeaderThenExtensionThenExecuteBitCase& c) { return c.name; });
    });

// A whole file as the interpreter reads it: its head and its tail.
std::optional<ArchiveKind> archive_in(const std::string& file) {
    std::string_view bytes = file;
    return find_embedded_archive(
        bytes.substr(0, kArchiveHeadBytes),
        bytes.substr(bytes.size() - std::min(bytes.size(), kArchiveTailBytes)), file.size());
}

constexpr std::size_t kStub = 1000;  // not a whole number of pages

TEST(EmbeddedArchive, EachFormatBehindTheDosPart) {
    const std::string stub = dos_stub(kStub);
    struct Case {
        const char* name;
        std::string file;
        std::optional<ArchiveKind> kind;
    };
    const std::string lzh = lzh_member("a.txt", "een\n") + '\0';
    const Case cases[] = {
        {"zip", stub + stored_zip("a.txt", "een\n", kStub), ArchiveKind::zip},
        // Offsets as the archive had them before it was joined: the end
        // record still fits, which is what unzip goes by too.
        {"zip not fixed", stub + stored_zip("a.txt", "een\n", 0), ArchiveKind::zip},
        {"arj", stub + arj_main_header(), ArchiveKind::arj},
        {"arj after padding", stub + std::string(300, '\0') + arj_main_header(), ArchiveKind::arj},
        {"lzh", stub + lzh, ArchiveKind::lzh},
        {"lzh two members",
         stub + lzh_member("a.txt", "een\n") + lzh_member("sub\\b.txt", "twee\n") + '\0',
         ArchiveKind::lzh},
        {"dos program alone", stub, std::nullopt},
        {"dos program with text behind it", stub + "PK -lh0- \x60\xEA and more", std::nullopt},
        {"no dos header", "XX" + stub.substr(2) + arj_main_header(), std::nullopt},
        {"too short for a header", "MZ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(archive_in(c.file), c.kind);
    }
}

TEST(EmbeddedArchive, NearMissesDoNotCount) {
    const std::string stub = dos_stub(kStub);
    std::string zip_with_comment_gap = stub + stored_zip("a.txt", "een\n", kStub) + "x";
    std::string zip_bad_directory = stub + stored_zip("a.txt", "een\n", kStub);
    zip_bad_directory[kStub + 30 + 5 + 4] = 'Q';  // the "PK\1\2" of the central directory
    std::string arj_bad_crc = stub + arj_main_header();
    arj_bad_crc[kStub + 20] ^= 0x01;
    std::string arj_file_header = stub + arj_main_header();
    arj_file_header[kStub + 4 + 6] = 0;  // file type: binary member, not the main header
    std::string lzh_bad_checksum = stub + lzh_member("a.txt", "een\n") + '\0';
    lzh_bad_checksum[kStub + 1] ^= 0x01;
    std::string lzh_unknown_method = stub + lzh_member("a.txt", "een\n") + '\0';
    lzh_unknown_method[kStub + 5] = 'x';
    // A member claiming more packed data than the file holds.
    std::string lzh_too_long = stub + lzh_member("a.txt", "een\n");
    lzh_too_long.resize(lzh_too_long.size() - 3);
    // The archive inside the DOS part as its header counts it.
    std::string inside = dos_stub(kStub);
    const std::string arj = arj_main_header();
    inside.replace(100, arj.size(), arj);
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"zip end record not at the end", zip_with_comment_gap},
        {"zip central directory not where the end record says", zip_bad_directory},
        {"arj header crc", arj_bad_crc},
        {"arj first header not the main header", arj_file_header},
        {"lzh header checksum", lzh_bad_checksum},
        {"lzh method", lzh_unknown_method},
        {"lzh member longer than the file", lzh_too_long},
        {"archive within the dos part", inside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(archive_in(c.file), std::nullopt);
    }
}

// A ZIP carried behind an ARJ-like byte run is still a ZIP: its end record
// at the very end of the file decides.
TEST(EmbeddedArchive, ZipEndRecordDecidesFirst) {
    const std::string stub = dos_stub(kStub);
    const std::string arj = arj_main_header();
    const std::string file =
        stub + arj + stored_zip("a.txt", "een\n", static_cast<std::uint32_t>(kStub + arj.size()));
    EXPECT_EQ(archive_in(file), ArchiveKind::zip);
}

}  // namespace
}  // namespace karvelon::interpreter
