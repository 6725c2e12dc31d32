// One whole run of an installed karvelon, found as the operator finds it: the
// launcher named by KARVELON_INSTALLED (packaging/check-installed.sh sets it to
// the one on PATH after dpkg -i), with its own interpreter and companions and
// nothing from the build tree. A real 7PLUS file set of a ZIP archive is
// decoded and unpacked by menu choice 1. Skipped when the variable is unset;
// the same runs through the build tree's launcher always.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

struct RealSet {
    const char* name;
    const char* fixture;                // folder under the 7PLUS fixtures
    std::vector<std::string> received;  // file names as the operator has them
    const char* extension_choice;
    const char* base;
    const char* number_prompt;
    const char* zip_name;  // as the operator types it at the ZIP question
};

// Decodes and unpacks a real file set of a ZIP archive through the launcher
// given, with its own interpreter and companions, and checks every file.
void decode_and_unpack(const fs::path& launcher, const RealSet& set) {
    TemporaryDirectory root;
    const fs::path start = root.path() / "start";
    fs::create_directories(start);
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(kFixtures / set.fixture)) {
        sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    ASSERT_EQ(sources.size(), set.received.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        fs::copy_file(sources[i], start / set.received[i]);
    }

    PtySession session(25, 80);
    // COMSPEC is left for the launcher to set, as for an operator.
    session.start({.program = launcher.string(),
                   .arguments = {},
                   .environment = terminal_environment(),
                   .working_directory = start,
                   .stdout_file = {}});
    // Each answer waits for its own question, so that nothing is typed into a
    // command that is still running.
    const auto reply = [&](std::string_view question, std::string_view line) {
        return answer_prompt(session, question, line, 30s);
    };
    ASSERT_TRUE(reply("7PL-file(s) decoderen: j/n? ", "j")) << session.dump();
    ASSERT_TRUE(reply("EXTENSIE:? ", set.extension_choice)) << session.dump();
    ASSERT_TRUE(reply("Naam 7PL-file(s) zonder extensie:? ", set.base)) << session.dump();
    ASSERT_TRUE(reply("Bestand uitpakken: j/n? ", "j")) << session.dump();
    ASSERT_TRUE(reply(set.number_prompt, "1")) << session.dump();
    ASSERT_TRUE(reply("ZIP-bestand zonder extensie:? ", set.zip_name)) << session.dump();
    const auto status = session.wait_for_exit(30s);
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    const fs::path b = start / set.base;
    for (const char* member : {"readme.txt", "numbers.dat"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(read_file(b / member), read_file(kFixtures / "originals/zipsrc" / member));
    }
    EXPECT_EQ(read_file(b / "archive.zip"), read_file(kFixtures / "originals/archive.zip"));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(set.received[i]);
        EXPECT_FALSE(fs::exists(start / set.received[i]));
        EXPECT_EQ(read_file(b / set.received[i]), read_file(sources[i]));
    }
}

const RealSet kLowerCaseParts = {"LowerCaseParts",
                                 "archive-parts",
                                 {"archive.p01", "archive.p02", "archive.p03"},
                                 "1",
                                 "archive",
                                 "Nummer: ? ",
                                 // Upper case, as an operator who saw ARCHIVE.ZIP in a DOS
                                 // listing types it.
                                 "ARCHIVE"};

TEST(InstalledPackage, DecodesAndUnpacksARealFileSet) {
    const char* installed = std::getenv("KARVELON_INSTALLED");
    if (installed == nullptr || *installed == '\0') {
        GTEST_SKIP() << "KARVELON_INSTALLED names no installed karvelon";
    }
    decode_and_unpack(installed, kLowerCaseParts);
}

class RealRoad : public testing::TestWithParam<RealSet> {};

// The same road through the launcher of the build tree.
TEST_P(RealRoad, DecodesAndUnpacksARealFileSet) {
    decode_and_unpack(KARVELON_BUILD_DIR "/bin/karvelon", GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RealRoad,
    testing::Values(
        kLowerCaseParts,
        RealSet{"UpperCaseParts",
                "archive-parts",
                {"ARCHIVE.P01", "ARCHIVE.P02", "ARCHIVE.P03"},
                "1",
                "ARCHIVE",
                "Nummer: ? ",
                "archive"},
        RealSet{
            "SingleFile", "archive-7pl", {"ARCHIVE.7PL"}, "2", "ARCHIVE", "Nummer:? ", "ARCHIVE"}),
    [](const testing::TestParamInfo<RealSet>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace karvelon::pty
