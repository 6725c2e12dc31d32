// One whole run of an installed karvelon, found as the operator finds it: the
// launcher named by KARVELON_INSTALLED (packaging/test-installed.sh sets it to
// the one on PATH after dpkg -i), with its own interpreter and companions and
// nothing from the build tree. A real 7PLUS file set of a ZIP archive is
// decoded and unpacked by menu choice 1. Skipped when the variable is unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

TEST(InstalledPackage, DecodesAndUnpacksARealFileSet) {
    const char* installed = std::getenv("KARVELON_INSTALLED");
    if (installed == nullptr || *installed == '\0') {
        GTEST_SKIP() << "KARVELON_INSTALLED names no installed karvelon";
    }
    TemporaryDirectory root;
    const fs::path start = root.path() / "start";
    fs::create_directories(start);
    for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
        fs::copy_file(kFixtures / "archive-parts" / part, start / part);
    }

    PtySession session(25, 80);
    // COMSPEC is left for the launcher to set, as for an operator.
    session.start({.program = installed,
                   .arguments = {},
                   .environment = terminal_environment(),
                   .working_directory = start,
                   .stdout_file = {}});
    // Each answer waits for its own question, so that nothing is typed into a
    // command that is still running.
    const auto reply = [&](std::string_view question, std::string_view line) {
        const bool asked =
            session.wait_until([&] { return find_row(session, question) != 0; }, 30s);
        if (asked) answer(session, line);
        return asked;
    };
    ASSERT_TRUE(reply("7PL-file(s) decoderen: j/n? ", "j")) << session.dump();
    ASSERT_TRUE(reply("EXTENSIE:? ", "1")) << session.dump();
    ASSERT_TRUE(reply("Naam 7PL-file(s) zonder extensie:? ", "archive")) << session.dump();
    ASSERT_TRUE(reply("Bestand uitpakken: j/n? ", "j")) << session.dump();
    ASSERT_TRUE(reply("Nummer: ? ", "1")) << session.dump();
    // Upper case, as an operator who saw ARCHIVE.ZIP in a DOS listing types it.
    ASSERT_TRUE(reply("Naam van ZIP-bestand zonder extensie:? ", "ARCHIVE")) << session.dump();
    const auto status = session.wait_for_exit(30s);
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    const fs::path b = start / "archive";
    for (const char* member : {"readme.txt", "numbers.dat"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(read_file(b / member), read_file(kFixtures / "originals/zipsrc" / member));
    }
    EXPECT_EQ(read_file(b / "archive.zip"), read_file(kFixtures / "originals/archive.zip"));
    for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
        SCOPED_TRACE(part);
        EXPECT_FALSE(fs::exists(start / part));
        EXPECT_EQ(read_file(b / part), read_file(kFixtures / "archive-parts" / part));
    }
}

}  // namespace
}  // namespace karvelon::pty
