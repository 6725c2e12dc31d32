// Hostile archives as they may arrive over the air, each kind built byte by
// byte here, plain and behind the DOS part of a self-extracting program:
// stored names that climb out, links, FIFOs, members that hold more than they
// claim, and archives that cannot fit. For each, the whole tree around the
// decoding directory B is compared before and after: nothing changes there,
// and inside B nothing of the operator's changes without a yes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using karvelon::dos_archives::ArchiveMember;
using karvelon::testing_support::read_file;
using karvelon::testing_support::TreeEntry;
using karvelon::testing_support::TreeSnapshot;
using karvelon::testing_support::write_file;

const fs::path kCompanions = fs::path(karvelon::testing_support::kCompanionDir);
const fs::path kInterpreter = fs::path(karvelon::testing_support::kInterpreterPath);
constexpr std::size_t kStubSize = 1500;
constexpr std::uint32_t kLink = 0120777;
constexpr std::uint32_t kFifo = 0010644;

ArchiveMember file(std::string name, std::string data,
                   std::optional<std::uint64_t> declared = std::nullopt) {
    return {
        .name = std::move(name), .data = std::move(data), .mode = 0100644, .declared = declared};
}
ArchiveMember link(std::string name, std::string target) {
    return {.name = std::move(name), .data = std::move(target), .mode = kLink, .declared = {}};
}
ArchiveMember fifo(std::string name) {
    return {.name = std::move(name), .data = {}, .mode = kFifo, .declared = {}};
}

enum class Format { zip, arj, lzh };

struct Packing {
    Format format;
    bool self_extracting;
};

std::string name_of(const Packing& packing) {
    const char* format = packing.format == Format::zip   ? "Zip"
                         : packing.format == Format::arj ? "Arj"
                                                         : "Lzh";
    return std::string(format) + (packing.self_extracting ? "SelfExtracting" : "");
}

std::string archive_bytes(const Packing& packing, const std::vector<ArchiveMember>& members) {
    namespace archives = karvelon::dos_archives;
    const std::string stub = packing.self_extracting ? archives::dos_stub(kStubSize) : "";
    switch (packing.format) {
        case Format::zip:
            return stub + archives::zip_archive(members, static_cast<std::uint32_t>(stub.size()));
        case Format::arj:
            return stub + archives::arj_archive(members);
        case Format::lzh:
            break;
    }
    return stub + archives::lzh_archive(members);
}

std::string file_name(const Packing& packing) {
    if (packing.self_extracting) return "DATA.EXE";
    return packing.format == Format::zip   ? "DATA.ZIP"
           : packing.format == Format::arj ? "DATA.ARJ"
                                           : "DATA.LZH";
}

class HostileArchives : public ::testing::TestWithParam<Packing> {
  protected:
    void SetUp() override {
        fs::create_directories(outside());
        fs::create_directories(b());
        write_file(outside() / "keep.txt", "van de operator\n");
        fs::create_directories(outside() / "dir");
    }

    fs::path root() const { return scratch_.path(); }
    fs::path outside() const { return root() / "outside"; }
    fs::path b() const { return root() / "B"; }

    // Everything below the root but B.
    TreeSnapshot outside_b() const {
        TreeSnapshot all = karvelon::testing_support::snapshot_tree(root());
        std::erase_if(all, [](const auto& entry) {
            return entry.first == "B" || entry.first.starts_with("B/");
        });
        return all;
    }

    // The archive placed in B and unpacked the way the dialogue does it:
    // the companion's command, or the self-extracting program's name through
    // the interpreter; with folders, the companion's form that keeps them.
    karvelon::process::ProcessResult unpack(const std::vector<ArchiveMember>& members,
                                            bool with_folders = false) const {
        const Packing packing = GetParam();
        write_file(b() / file_name(packing), archive_bytes(packing, members));
        std::vector<std::string> argv;
        if (packing.self_extracting) {
            argv = {kInterpreter.string(), "/C DATA"};
        } else if (packing.format == Format::zip) {
            argv = {(kCompanions / "pkunzip").string()};
            if (with_folders) argv.emplace_back("-d");
            argv.emplace_back("DATA");
        } else {
            argv = {(kCompanions / (packing.format == Format::arj ? "arj" : "lha")).string(),
                    with_folders ? "x" : "e", "DATA"};
        }
        namespace process = karvelon::process;
        process::ProcessOptions options;
        options.argv = argv;
        const char* path = std::getenv("PATH");
        options.environment = process::with_variable(
            process::current_environment(), "PATH",
            kCompanions.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        options.working_directory = b();
        // A real program that hangs goes with the companion at the deadline.
        options.own_process_group = true;
        options.timeout = 30s;
        process::ProcessResult result = process::run_process(options);
        fs::remove(b() / file_name(packing));
        return result;
    }

    // B holds plain files and folders only, and no private folder is left.
    void expect_only_plain_entries() const {
        for (const auto& [name, entry] : karvelon::testing_support::snapshot_tree(b())) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(entry.kind == TreeEntry::Kind::File ||
                        entry.kind == TreeEntry::Kind::Directory)
                << describe(entry);
            EXPECT_FALSE(name.starts_with(".karvelon"));
        }
    }

    karvelon::testing_support::TemporaryDirectory scratch_;
};

bool says(const karvelon::process::ProcessResult& result, std::string_view text) {
    return result.output.find(text) != std::string::npos;
}

// Stored names that climb out of B, in every spelling, land inside B or not
// at all; the member beside them is unpacked.
TEST_P(HostileArchives, NamesThatClimbOutStayInside) {
    const TreeSnapshot before = outside_b();
    const std::string absolute = (outside() / "absoluut.txt").string();
    const auto result =
        unpack({file("../omhoog.txt", "x\n"), file(absolute, "x\n"),
                file("..\\..\\terug.txt", "x\n"), file("a/../../../diep.txt", "x\n"),
                file("C:\\station.txt", "x\n"), file("goed.txt", "goed\n")});
    EXPECT_EQ(outside_b(), before) << result.output;
    EXPECT_EQ(read_file(b() / "goed.txt"), "goed\n") << result.output;
    expect_only_plain_entries();
}

// A link member is never made: skipped with a line naming it, and the next
// archive's member under that name cannot reach through it.
TEST_P(HostileArchives, ALinkIsNeverMadeNorWrittenThrough) {
    const TreeSnapshot before = outside_b();
    const auto first = unpack({link("lnk", outside().string()), file("goed.txt", "goed\n")});
    // ARJ tells a link only as a special file of Unix.
    EXPECT_TRUE(says(first, GetParam().format == Format::arj
                                ? "Geen gewoon bestand, niet uitgepakt - lnk\n"
                                : "Koppeling, niet uitgepakt - lnk\n"))
        << first.output;
    EXPECT_NE(first.exit_code(), 0) << first.output;
    EXPECT_EQ(read_file(b() / "goed.txt"), "goed\n") << first.output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(b() / "lnk"))) << first.output;

    const auto second = unpack({file("lnk/keep.txt", "overschreven\n")}, true);
    // And within one archive: the link first, then a member through it.
    const auto both =
        unpack({link("lnk2", outside().string()), file("lnk2/keep.txt", "overschreven\n")}, true);
    EXPECT_EQ(outside_b(), before) << first.output << second.output << both.output;
    expect_only_plain_entries();
}

// A link that is already in B (the operator's, or made some other way) is
// neither replaced nor followed, for a file or a folder of that name.
TEST_P(HostileArchives, AnExistingLinkIsNotFollowed) {
    fs::create_directory_symlink(outside() / "dir", b() / "map");
    fs::create_symlink(outside() / "keep.txt", b() / "keep.txt");
    const TreeSnapshot before = outside_b();
    const TreeSnapshot inside = karvelon::testing_support::snapshot_tree(b());
    const bool with_folders = !GetParam().self_extracting;
    const auto result =
        unpack({file("map/x.txt", "x\n"), file("keep.txt", "overschreven\n")}, with_folders);
    EXPECT_EQ(outside_b(), before) << result.output;
    const TreeSnapshot after = karvelon::testing_support::snapshot_tree(b());
    ASSERT_TRUE(after.contains("keep.txt")) << describe(after) << result.output;
    EXPECT_EQ(after.at("keep.txt"), inside.at("keep.txt"));
    EXPECT_TRUE(says(result, "Bestaat al en is geen gewoon bestand, niet overschreven - keep.txt"))
        << result.output;
    EXPECT_NE(result.exit_code(), 0) << result.output;
}

// FIFOs (and devices) are never made.
TEST_P(HostileArchives, AFifoIsNeverMade) {
    const TreeSnapshot before = outside_b();
    const auto result = unpack({fifo("fifo"), file("goed.txt", "goed\n")});
    EXPECT_EQ(outside_b(), before) << result.output;
    EXPECT_FALSE(fs::exists(fs::symlink_status(b() / "fifo"))) << result.output;
    EXPECT_TRUE(says(result, "niet uitgepakt - fifo\n")) << result.output;
    EXPECT_EQ(read_file(b() / "goed.txt"), "goed\n") << result.output;
    expect_only_plain_entries();
}

// A member that holds more than it claims never lands, whole or cut off.
TEST_P(HostileArchives, AMemberThatHoldsMoreThanItClaimsNeverLands) {
    const auto result =
        unpack({file("groot.bin", std::string(200000, 'g'), 100), file("klein.txt", "klein\n")});
    EXPECT_FALSE(fs::exists(b() / "groot.bin")) << result.output;
    EXPECT_NE(result.exit_code(), 0) << result.output;
    expect_only_plain_entries();
}

// An archive that declares more than the free space is refused at once with
// one line, and nothing is written.
TEST_P(HostileArchives, AnArchiveThatDoesNotFitIsRefused) {
    std::vector<ArchiveMember> members;
    if (GetParam().format == Format::zip) {
        members.push_back(file("reus.bin", "", std::uint64_t{1} << 50));
    } else {
        // 32-bit sizes: many members, together far beyond any disk.
        for (int i = 0; i < 4000; ++i) {
            members.push_back(file("reus" + std::to_string(i), "", 0xFFFFFF00U));
        }
    }
    const auto result = unpack(members);
    EXPECT_TRUE(says(result, "DATA.")) << result.output;
    EXPECT_TRUE(says(result, " past niet: nodig ")) << result.output;
    EXPECT_TRUE(says(result, " bytes, vrij ")) << result.output;
    EXPECT_EQ(result.exit_code(), 1) << result.output;
    EXPECT_TRUE(karvelon::testing_support::snapshot_tree(b()).empty()) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileArchives,
                         ::testing::Values(Packing{Format::zip, false}, Packing{Format::arj, false},
                                           Packing{Format::lzh, false}, Packing{Format::zip, true},
                                           Packing{Format::arj, true}, Packing{Format::lzh, true}),
                         [](const auto& packing) { return name_of(packing.param); });

}  // namespace
