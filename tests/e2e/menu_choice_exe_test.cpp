// Menu choice 4 as an operator has it, through the launcher of the build
// tree: a received set decoded into its directory B, where a self-extracting
// archive already lies, and the archive's name typed at the EXE question;
// its members land in B byte for byte. And the operator's own AUTO7.EXE in
// the starting directory, which leaves the decoding to the companion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/dos_archives.h"
#include "tests/harness/self_extracting.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using testing_support::ArchiveFormat;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
const fs::path kLauncher = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon";

// A received set and the texts of its variant of the dialogue.
struct Received {
    const char* fixture;
    std::vector<const char*> files;
    const char* extension_choice;
    const char* base;
    const char* decoded;  // what auto7 makes of it, under originals/
    std::string_view number_prompt;
    std::string_view exe_prompt;
};

const Received kParts = {"data",
                         {"data.p01", "data.p02", "data.p03"},
                         "1",
                         "DATA",
                         "data.bin",
                         kPartsNumberPrompt,
                         "Naam van EXE-bestand zonder extensie:? "};
const Received kSingle = {"hello",
                          {"hello.7pl"},
                          "2",
                          "HELLO",
                          "hello.txt",
                          kSingleNumberPrompt,
                          "Naam EXE-bestand zonder extensie:? "};

// The starting directory with the received set, and the operator started
// there at a terminal through the launcher, which sets COMSPEC.
struct OperatorRun {
    TemporaryDirectory root;
    PtySession session{25, 80};

    fs::path start() const { return root.path() / "start"; }
    fs::path b(const Received& set) const { return start() / set.base; }

    explicit OperatorRun(const Received& set) {
        fs::create_directories(start());
        for (const char* file : set.files) {
            fs::copy_file(kFixtures / set.fixture / file, start() / file);
        }
    }
    void begin() {
        std::vector<std::string> environment = terminal_environment();
        environment.push_back("TZ=UTC");
        session.start({.program = kLauncher,
                       .arguments = {},
                       .environment = environment,
                       .working_directory = start(),
                       .stdout_file = {}});
    }
    // Through the decoding up to the unpack question; false if a question
    // did not come.
    bool decode(const Received& set) {
        if (!answer_prompt(session, 21, 1, kDecodePrompt, "j")) return false;
        if (!answer_prompt(session, 24, 1, kExtensionPrompt, set.extension_choice)) return false;
        if (!answer_prompt(session, 23, 11, kBasePrompt, set.base)) return false;
        return wait_for_prompt(session, 24, 11, kUnpackPrompt);
    }
};

struct ChoiceFour {
    const char* name;
    Received set;
    ArchiveFormat format;
};

class MenuChoiceFour : public testing::TestWithParam<ChoiceFour> {};

TEST_P(MenuChoiceFour, UnpacksTheSelfExtractingArchiveInB) {
    const ChoiceFour& c = GetParam();
    OperatorRun run(c.set);
    // Already in B, where the run goes on when md finds it there.
    fs::create_directories(run.b(c.set));
    const std::vector<std::pair<std::string, std::string>> members = {
        {"lees.txt", "Lees mij.\r\n"}, {"prog.dat", std::string("\0\x01\xFE\xFF\x1A", 5)}};
    ASSERT_EQ(testing_support::make_self_extracting(c.format, members, run.b(c.set) / "SETUP.EXE"),
              "");
    run.begin();
    ASSERT_TRUE(run.decode(c.set)) << run.session.dump();
    answer(run.session, "j");
    ASSERT_TRUE(answer_prompt(run.session, 24, 1, c.set.number_prompt, "4")) << run.session.dump();
    ASSERT_TRUE(answer_prompt(run.session, 24, 11, c.set.exe_prompt, "SETUP"))
        << run.session.dump();
    auto status = run.session.wait_for_exit();
    ASSERT_TRUE(status) << run.session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    for (const auto& [name, bytes] : members) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read_file(run.b(c.set) / name) == bytes);
    }
    EXPECT_TRUE(read_file(run.b(c.set) / c.set.decoded) ==
                read_file(kFixtures / "originals" / c.set.decoded));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, MenuChoiceFour,
                         testing::Values(ChoiceFour{"PartsZip", kParts, ArchiveFormat::zip},
                                         ChoiceFour{"PartsArj", kParts, ArchiveFormat::arj},
                                         ChoiceFour{"PartsLzh", kParts, ArchiveFormat::lzh},
                                         ChoiceFour{"SingleZip", kSingle, ArchiveFormat::zip},
                                         ChoiceFour{"SingleArj", kSingle, ArchiveFormat::arj},
                                         ChoiceFour{"SingleLzh", kSingle, ArchiveFormat::lzh}),
                         [](const testing::TestParamInfo<ChoiceFour>& param) {
                             return std::string(param.param.name);
                         });

// The operator keeps the old DOS decoder beside the parts, executable as on
// a FAT stick (a DOS program, or a file that only has the name); the
// companion auto7 decodes all the same.
TEST(OperatorsAuto7Exe, TheCompanionDecodes) {
    const std::pair<const char*, std::string> kinds[] = {
        {"DosProgram", dos_archives::dos_stub(2000)}, {"Junk", "niet echt een programma\n"}};
    for (const auto& [name, content] : kinds) {
        SCOPED_TRACE(name);
        OperatorRun run(kParts);
        write_file(run.start() / "7PLUS.EXE", dos_archives::dos_stub(1000));
        write_file(run.start() / "AUTO7.EXE", content);
        fs::permissions(run.start() / "AUTO7.EXE",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
        run.begin();
        ASSERT_TRUE(run.decode(kParts)) << run.session.dump();
        EXPECT_TRUE(read_file(run.b(kParts) / "data.bin") ==
                    read_file(kFixtures / "originals/data.bin"));
        EXPECT_EQ(find_row(run.session, "DOS-programma"), 0) << run.session.dump();
        // The operator's own programs stay where they were; their copies in B are gone.
        EXPECT_EQ(read_file(run.start() / "AUTO7.EXE"), content);
        EXPECT_FALSE(fs::exists(run.b(kParts) / "AUTO7.EXE"));
        answer(run.session, "n");
        auto status = run.session.wait_for_exit();
        ASSERT_TRUE(status) << run.session.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
    }
}

}  // namespace
}  // namespace karvelon::pty
