// A companion that fails at the operator's terminal leaves its message on
// the screen and waits for Enter; only then does the dialogue go on and
// clear the screen. Each failure kind through the launcher of the build tree.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/dos_archives.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
const fs::path kLauncher = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon";
constexpr std::string_view kPressEnter = "Druk op Enter om verder te gaan";

// The request for Enter on the cursor's row with the cursor right after it,
// and the failure's own line standing somewhere above it.
bool waits_after(PtySession& session, std::string_view message) {
    return session.wait_until([&] {
        const Position cursor = session.cursor();
        const int row = find_row(session, message);
        return session.text(cursor.row, 1, static_cast<int>(kPressEnter.size())) == kPressEnter &&
               cursor.column == static_cast<int>(kPressEnter.size()) + 1 && row != 0 &&
               row < cursor.row;
    });
}

struct Failure {
    const char* name;
    const char* choice;        // at the unpacking menu
    const char* archive_name;  // at its name question
    const char* in_b;          // a file put into B beforehand, or nullptr
    bool dos_stub_in_b;        // that file is a DOS program without archive
    const char* missing;       // a program left out of PATH, or nullptr
    const char* message;
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class ReadableFailure : public testing::TestWithParam<Failure> {};

// The one-file set HELLO is decoded into B; the unpacking then fails.
TEST_P(ReadableFailure, StaysOnTheScreenUntilEnter) {
    const Failure& c = GetParam();
    TemporaryDirectory root;
    const fs::path start = root.path() / "start";
    const fs::path b = start / "HELLO";
    fs::create_directories(b);
    fs::copy_file(kFixtures / "hello/hello.7pl", start / "hello.7pl");
    if (c.in_b != nullptr) {
        write_file(b / c.in_b, c.dos_stub_in_b ? dos_archives::dos_stub(1200) : "PK\x03\x04 kapot");
    }
    std::vector<std::string> environment = terminal_environment();
    if (c.missing != nullptr) {
        // A PATH with what the launcher itself needs and, of the system's
        // programs, all but the one left out.
        const fs::path bin = root.path() / "bin";
        fs::create_directories(bin);
        for (const char* program : {"readlink", "unzip", "arj", "lhasa"}) {
            if (std::string_view(program) != c.missing) {
                fs::create_symlink(fs::path("/usr/bin") / program, bin / program);
            }
        }
        for (std::string& variable : environment) {
            if (variable.starts_with("PATH=")) variable = "PATH=" + bin.string();
        }
    }
    PtySession session(25, 80);
    session.start({.program = kLauncher,
                   .arguments = {},
                   .environment = environment,
                   .working_directory = start,
                   .stdout_file = {}});
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "2")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "HELLO")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 11, kUnpackPrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kSingleNumberPrompt, c.choice)) << session.dump();
    ASSERT_TRUE(session.wait_until([&] {
        return session.cursor() == Position{24, 46};
    })) << session.dump();
    answer(session, c.archive_name);

    ASSERT_TRUE(waits_after(session, c.message)) << session.dump();
    EXPECT_TRUE(session.running());
    session.send("\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    // The common ending cleared the screen after Enter.
    EXPECT_EQ(find_row(session, c.message), 0) << session.dump();
    EXPECT_EQ(find_row(session, kPressEnter), 0) << session.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadableFailure,
    testing::Values(
        Failure{"WrongZipName", "1", "NOPE", nullptr, false, nullptr,
                "pkunzip: NOPE niet gevonden (ook niet als NOPE.ZIP)"},
        Failure{"WrongArjName", "2", "NOPE", nullptr, false, nullptr,
                "arj: NOPE niet gevonden (ook niet als NOPE.ARJ)"},
        Failure{"WrongLzhName", "3", "nope", nullptr, false, nullptr,
                "lha: nope niet gevonden (ook niet als nope.LZH of nope.LHA)"},
        Failure{"UnzipNotInstalled", "1", "DATA", "DATA.ZIP", false, "unzip",
                "unzip is niet geinstalleerd: apt-get install unzip"},
        Failure{"ArjNotInstalled", "2", "DATA", "DATA.ARJ", false, "arj",
                "arj is niet geinstalleerd: apt-get install arj"},
        Failure{"LhasaNotInstalled", "3", "DATA", "DATA.LZH", false, "lhasa",
                "lhasa is niet geinstalleerd: apt-get install lhasa"},
        Failure{"BrokenZip", "1", "DATA", "DATA.ZIP", false, nullptr,
                "pkunzip: DATA.ZIP is geen leesbaar ZIP-archief (beschadigd of onvolledig)"},
        Failure{"DosProgramWithoutArchive", "4", "PROG", "PROG.EXE", true, nullptr,
                "DOS-programma zonder archief: kan hier niet draaien - "
                "PROG.EXE"}),
    [](const testing::TestParamInfo<Failure>& param) { return std::string(param.param.name); });

// auto7 with a part missing: its message and the request stay until Enter,
// and the dialogue then goes on to the listing of B and the unpack question.
TEST(ReadableFailure, AMissingPartStaysUntilEnterAndTheDialogueGoesOn) {
    TemporaryDirectory root;
    const fs::path start = root.path() / "start";
    fs::create_directories(start);
    for (const char* part : {"data.p01", "data.p03"}) {
        fs::copy_file(kFixtures / "data" / part, start / part);
    }
    PtySession session(25, 80);
    session.start({.program = kLauncher,
                   .arguments = {},
                   .environment = terminal_environment(),
                   .working_directory = start,
                   .stdout_file = {}});
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "DATA")) << session.dump();
    ASSERT_TRUE(session.wait_until([&] {
        const Position cursor = session.cursor();
        return session.text(cursor.row, 1, static_cast<int>(kPressEnter.size())) == kPressEnter &&
               cursor.column == static_cast<int>(kPressEnter.size()) + 1;
    })) << session.dump();
    EXPECT_NE(find_row(session, "data.p02"), 0) << session.dump();
    EXPECT_EQ(find_row(session, "Bestand uitpakken"), 0) << session.dump();
    session.send("\r");
    ASSERT_TRUE(wait_for_prompt(session, 24, 11, kUnpackPrompt)) << session.dump();
    EXPECT_EQ(find_row(session, kPressEnter), 0) << session.dump();
    answer(session, "n");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

// The operator's own file holds the base name: md cannot make B, and what
// it says stays until Enter, not drawn over at once by the cd after it.
TEST(ReadableFailure, AFileHoldingTheBaseNameIsSaidUntilEnter) {
    TemporaryDirectory root;
    const fs::path start = root.path() / "start";
    fs::create_directories(start);
    for (const char* part : {"data.p01", "data.p02", "data.p03"}) {
        fs::copy_file(kFixtures / "data" / part, start / part);
    }
    write_file(start / "DATA", "the operator's own notes\n");
    PtySession session(25, 80);
    session.start({.program = kLauncher,
                   .arguments = {},
                   .environment = terminal_environment(),
                   .working_directory = start,
                   .stdout_file = {}});
    ASSERT_TRUE(answer_prompt(session, 21, 1, kDecodePrompt, "j")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 24, 1, kExtensionPrompt, "1")) << session.dump();
    ASSERT_TRUE(answer_prompt(session, 23, 11, kBasePrompt, "DATA")) << session.dump();
    ASSERT_TRUE(waits_after(session, "Bestand bestaat al - DATA")) << session.dump();
    EXPECT_EQ(find_row(session, "Ongeldige map"), 0) << session.dump();
    session.send("\r");
    // The cd into B fails next and says so in its turn.
    ASSERT_TRUE(waits_after(session, "Ongeldige map - DATA")) << session.dump();
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit()) << session.dump();
    EXPECT_EQ(read_file(start / "DATA"), "the operator's own notes\n");
}

}  // namespace
}  // namespace karvelon::pty
