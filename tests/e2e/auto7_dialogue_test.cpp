// One whole run as an operator has it: a ZIP received as three upper-case
// 7PLUS parts, decoded by auto7 inside the new directory and unpacked by
// menu choice 1, with the real tool, interpreter and companion commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

// Plays one complete dialogue over a pseudo-terminal: the three parts and two decoy executables go
// into the fixture's start directory, the interpreter starts with the companion directory first on
// PATH, and the prompts are answered in the order they come up. Halfway, at a question left open,
// the test checks the disk; then it goes on to the unpacking and the exit status. Each answer
// depends on the one before, so a prompt that fails ends the test with a dump of the screen.
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

TEST(Auto7Dialogue, ReceivedZipIsDecodedAndUnpacked) {
    ToolFixture fixture;
    for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
        std::string upper = part;
        // toupper takes only values that fit an unsigned char (or EOF), hence the inner cast;
        // "archive.p01" becomes "ARCHIVE.P01".
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::copy_file(kFixtures / "archive-parts" / part, fixture.start() / upper);
    }
    write_file(fixture.start() / "7plus.exe", "MZ the old decoder\n");
    write_file(fixture.start() / "auto7.exe", "MZ the old auto decoder\n");

    Command command = fixture.command(kInterpreterPath);
    for (auto& entry : command.environment) {
        // substr(5) drops "PATH=", so "PATH=/bin" becomes the companion directory, a colon and
        // "/bin", and the companions are found first.
        if (entry.starts_with("PATH="))
            entry = "PATH=" + std::string(kCompanionDir) + ":" + entry.substr(5);
    }
    command.environment.push_back("TZ=UTC");
    PtySession session(25, 80);
    session.start(command);

    ASSERT_TRUE(answer_prompt(session, 21, 1, "     7PL-file(s) decoderen: j/n? ", "j"))
        << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, "           EXTENSIE:? ", "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, "Naam 7PL-file(s) zonder extensie:? ", "ARCHIVE"))
        << session.dump();
    // Only waited for: the question stays open while the disk is checked, and gets its j further
    // on.
    ASSERT_TRUE(wait_for_prompt(session, 24, 11, "Bestand uitpakken: j/n? ")) << session.dump();

    // auto7 did its work inside the new directory, before the listing of it.
    const fs::path b = fixture.start() / "ARCHIVE";
    EXPECT_TRUE(read_file(b / "archive.zip") == read_file(kFixtures / "originals/archive.zip"));
    EXPECT_NE(find_row(session, "archive.zip"), 0) << session.dump();
    for (const char* part : {"ARCHIVE.P01", "ARCHIVE.P02", "ARCHIVE.P03"}) {
        EXPECT_TRUE(fs::exists(b / part)) << part;
        // With the line above, this shows the parts moved, not copied.
        EXPECT_FALSE(fs::exists(fixture.start() / part)) << part;
    }
    EXPECT_FALSE(fs::exists(b / "7plus.exe"));
    EXPECT_FALSE(fs::exists(b / "auto7.exe"));

    ASSERT_TRUE(answer_prompt(session, 24, 11, "Bestand uitpakken: j/n? ", "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, "Nummer: ? ", "1")) << session.dump();
    ASSERT_TRUE(
        answer_prompt(session, 24, 11, "Naam van ZIP-bestand zonder extensie:? ", "ARCHIVE"))
        << session.dump();
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;

    for (const char* member : {"readme.txt", "numbers.dat"}) {
        SCOPED_TRACE(member);
        ASSERT_TRUE(fs::exists(b / member));
        EXPECT_TRUE(read_file(b / member) == read_file(kFixtures / "originals/zipsrc" / member));
    }
}

}  // namespace
}  // namespace karvelon::pty
