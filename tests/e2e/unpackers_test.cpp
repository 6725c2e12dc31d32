// The companions pkunzip, arj and lha as the dialogue runs them: real
// processes in a scratch directory, on archives made at test time by Debian's
// zip and arj, and on an LZH archive that the harness builds byte by byte
// (Debian ships no LZH maker).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCompanions = fs::path(karvelon::testing_support::kCompanionDir);

struct Outcome {
    bool finished = false;  // false: killed at the deadline
    int exit_code = -1;     // when it exited normally
    std::string output;     // stdout and stderr together, in order
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << "finished=" << outcome.finished << " exit=" << outcome.exit_code << " output:\n"
               << outcome.output;
}

// Runs program in directory, with PATH set to search_path and standard input
// at end of file, as a command has it in CI. A program still running after
// the deadline (a companion that keeps starting itself, say) is killed.
Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& directory, const std::string& search_path) {
    namespace process = karvelon::process;
    process::ProcessOptions options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = process::with_variable(
        process::with_variable(process::current_environment(), "PATH", search_path), "LC_ALL", "C");
    options.working_directory = directory;
    options.timeout = 30s;
    const process::ProcessResult result = process::run_process(options);
    return {result.exited(), result.exited() ? result.exit_code() : -1, result.output};
}

using karvelon::dos_archives::lzh_member;
using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;

// The system's programs, where Debian's zip, unzip, arj and lhasa are.
std::string system_path() {
    return karvelon::testing_support::kSystemPath;
}

constexpr std::string_view kFirst = "een\n";
constexpr std::string_view kSecond = "twee\n";

enum class Kind { kZip, kArj, kLzh };

// A scratch directory with one archive of each kind, all holding a.txt and
// sub/b.txt, and an empty directory to unpack in.
class Unpackers : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path source = root_ / "source";
        fs::create_directories(source / "sub");
        write_file(source / "a.txt", kFirst);
        write_file(source / "sub/b.txt", kSecond);
        fs::create_directories(root_ / "archives");
        fs::create_directories(work());

        const Outcome zip =
            run("/usr/bin/zip", {"-q", "-r", archive(Kind::kZip).string(), "a.txt", "sub"}, source,
                system_path());
        ASSERT_EQ(zip.exit_code, 0) << zip;
        const Outcome arj =
            run("/usr/bin/arj", {"a", archive(Kind::kArj).string(), "a.txt", "sub/b.txt"}, source,
                system_path());
        ASSERT_EQ(arj.exit_code, 0) << arj;
        write_file(archive(Kind::kLzh),
                   lzh_member("a.txt", kFirst) + lzh_member("sub\\b.txt", kSecond) + '\0');
    }

    fs::path archive(Kind kind) const {
        constexpr std::array<const char*, 3> kNames{"DATA.ZIP", "DATA.ARJ", "DATA.LZH"};
        return root_ / "archives" / kNames[static_cast<std::size_t>(kind)];
    }
    fs::path work() const { return root_ / "work"; }
    void place(Kind kind, const std::string& name) const {
        fs::create_directories((work() / name).parent_path());
        fs::copy_file(archive(kind), work() / name);
    }
    static std::string companion(const std::string& name) { return (kCompanions / name).string(); }
    // The companions first, then the system, as the launcher arranges it.
    static std::string normal_path() { return kCompanions.string() + ":" + system_path(); }

    // What is in work() now, apart from the archives placed there.
    void expect_unpacked(bool with_folders) const {
        EXPECT_EQ(read_file(work() / "a.txt"), kFirst);
        if (with_folders) {
            EXPECT_EQ(read_file(work() / "sub/b.txt"), kSecond);
            EXPECT_FALSE(fs::exists(work() / "b.txt"));
        } else {
            EXPECT_EQ(read_file(work() / "b.txt"), kSecond);
            EXPECT_FALSE(fs::exists(work() / "sub"));
        }
    }

    karvelon::testing_support::TemporaryDirectory scratch_;
    const fs::path root_ = scratch_.path();
};

struct UnpackCase {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
    const char* name_on_disk;
    bool with_folders;
};

TEST_F(Unpackers, UnpackTheArchiveFoundInAnyCase) {
    const UnpackCase cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA"}, Kind::kZip, "data.zip", false},
        {"pkunzip", {"data"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA.zip"}, Kind::kZip, "DATA.ZIP", false},
        {"pkunzip", {"DATA"}, Kind::kZip, "DATA", false},
        {"pkunzip", {"-d", "DATA"}, Kind::kZip, "DATA.ZIP", true},
        {"pkunzip", {"-D", "data"}, Kind::kZip, "Data.Zip", true},
        {"pkunzip", {"in/DATA"}, Kind::kZip, "in/data.zip", false},
        {"arj", {"e", "DATA"}, Kind::kArj, "DATA.ARJ", false},
        {"arj", {"e", "data"}, Kind::kArj, "DATA.ARJ", false},
        {"arj", {"E", "DATA"}, Kind::kArj, "data.arj", false},
        {"arj", {"e", "in/DATA"}, Kind::kArj, "in/Data.Arj", false},
        {"lha", {"e", "DATA"}, Kind::kLzh, "DATA.LZH", false},
        {"lha", {"e", "data"}, Kind::kLzh, "DATA.LZH", false},
        {"lha", {"e", "DATA"}, Kind::kLzh, "data.lha", false},
        {"lha", {"E", "Data"}, Kind::kLzh, "DATA.LHA", false},
        // A name with spaces as the menu hands it on, without quotes.
        {"pkunzip", {"Mijn", "Bestand"}, Kind::kZip, "Mijn Bestand.zip", false},
        {"pkunzip", {"-d", "mijn", "bestand.ZIP"}, Kind::kZip, "Mijn Bestand.zip", true},
        {"arj", {"e", "Mijn", "Bestand"}, Kind::kArj, "Mijn Bestand.ARJ", false},
        {"lha", {"e", "Mijn", "Oude", "Bestand.lzh"}, Kind::kLzh, "Mijn Oude Bestand.LZH", false},
    };
    for (const UnpackCase& c : cases) {
        std::string call = c.command;
        for (const std::string& argument : c.arguments) call += " " + argument;
        SCOPED_TRACE(call + " with " + c.name_on_disk);
        fs::remove_all(work());
        place(c.kind, c.name_on_disk);

        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());

        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        expect_unpacked(c.with_folders);
    }
}

TEST_F(Unpackers, PkunzipUnpacksOnlyTheMembersNamed) {
    place(Kind::kZip, "DATA.ZIP");
    const Outcome outcome = run(companion("pkunzip"), {"DATA", "a.txt"}, work(), normal_path());
    EXPECT_EQ(outcome.exit_code, 0) << outcome;
    EXPECT_EQ(read_file(work() / "a.txt"), kFirst);
    EXPECT_FALSE(fs::exists(work() / "b.txt"));
}

// Directories, longer names and other file-set files that lie about in the
// decoding directory are not the archive.
TEST_F(Unpackers, AMissingArchiveIsNamedAndFails) {
    for (const char* decoy : {"data.zip", "Data.Arj", "DATA.LZH", "data.lha"}) {
        fs::create_directories(work() / decoy);
    }
    write_file(work() / "DATA1.ZIP", "x");
    write_file(work() / "DATA.P01", "x");
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, "pkunzip: DATA niet gevonden (ook niet als DATA.ZIP)\n"},
        {"pkunzip", {"-d", "DATA"}, "pkunzip: DATA niet gevonden (ook niet als DATA.ZIP)\n"},
        {"arj", {"e", "DATA"}, "arj: DATA niet gevonden (ook niet als DATA.ARJ)\n"},
        {"lha", {"e", "DATA"}, "lha: DATA niet gevonden (ook niet als DATA.LZH of DATA.LHA)\n"},
        {"lha",
         {"e", "sub/DATA"},
         "lha: sub/DATA niet gevonden (ook niet als sub/DATA.LZH of sub/DATA.LHA)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.output, c.message);
    }
}

TEST_F(Unpackers, PkunzipRefusesWhatItCannotMeanAndSaysHow) {
    place(Kind::kZip, "DATA.ZIP");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "gebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
        {{"-d"}, "gebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
        {{"-o", "DATA"}, "pkunzip: onbekende optie -o\ngebruik: pkunzip [-d] NAAM [BESTAND...]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(companion("pkunzip"), c.arguments, work(), normal_path());
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_EQ(outcome.output, c.message);
        EXPECT_FALSE(fs::exists(work() / "a.txt"));
    }
}

// Forms other than "e NAME" reach arj and lhasa unchanged: x keeps the
// folders (arj's -y lets it make them unasked), l only lists.
TEST_F(Unpackers, OtherFormsPassThroughUnchanged) {
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        bool unpacks;
        const char* shown;
    };
    const Case cases[] = {
        {"arj", {"x", "DATA.ARJ", "-y"}, Kind::kArj, true, "sub/b.txt"},
        {"lha", {"x", "DATA.LZH"}, Kind::kLzh, true, "sub/b.txt"},
        {"arj", {"l", "DATA.ARJ"}, Kind::kArj, false, "b.txt"},
        {"lha", {"l", "DATA.LZH"}, Kind::kLzh, false, "sub/b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments[0]);
        fs::remove_all(work());
        place(c.kind, c.arguments[1]);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        EXPECT_NE(outcome.output.find(c.shown), std::string::npos) << outcome;
        if (c.unpacks) {
            expect_unpacked(true);
        } else {
            EXPECT_FALSE(fs::exists(work() / "a.txt"));
        }
    }
}

// The real programs ask before they overwrite; with no one to answer (input
// at end of file) the file stays as it was.
TEST_F(Unpackers, AnExistingFileIsNotOverwrittenUnasked) {
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        const char* question;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, "replace a.txt?"},
        {"pkunzip", {"-d", "DATA"}, Kind::kZip, "replace a.txt?"},
        {"arj", {"e", "DATA"}, Kind::kArj, "Overwrite?"},
        {"lha", {"e", "DATA"}, Kind::kLzh, "OverWrite ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        write_file(work() / "a.txt", "oud\n");
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_NE(outcome.output.find(c.question), std::string::npos) << outcome;
        EXPECT_EQ(read_file(work() / "a.txt"), "oud\n");
    }
}

bool screen_shows(const karvelon::pty::PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// At a terminal the question is the operator's: y replaces the file, n keeps it.
TEST_F(Unpackers, TheOperatorAnswersTheOverwriteQuestion) {
    struct Step {
        const char* question;
        const char* answer;
    };
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        Kind kind;
        std::vector<Step> steps;
        std::string_view left;
        // arj counts a file it skipped as an error, so the companion says
        // so and waits for Enter; unzip and lhasa end well.
        const char* failure;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, Kind::kZip, {{"replace a.txt?", "y\r"}}, kFirst, nullptr},
        {"pkunzip", {"DATA"}, Kind::kZip, {{"replace a.txt?", "n\r"}}, "oud\n", nullptr},
        {"arj", {"e", "DATA"}, Kind::kArj, {{"Overwrite?", "y\r"}}, kFirst, nullptr},
        // arj then offers another name for the new file.
        {"arj",
         {"e", "DATA"},
         Kind::kArj,
         {{"Overwrite?", "n\r"}, {"OK to extract to a new filename?", "n\r"}},
         "oud\n",
         "arj: arj is mislukt (afsluitstatus 2); zie de melding hierboven"},
        {"lha", {"e", "DATA"}, Kind::kLzh, {{"OverWrite ?", "y\r"}}, kFirst, nullptr},
        {"lha", {"e", "DATA"}, Kind::kLzh, {{"OverWrite ?", "n\r"}}, "oud\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " answered " + c.steps[0].answer);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        write_file(work() / "a.txt", "oud\n");
        std::vector<std::string> environment = karvelon::pty::terminal_environment();
        for (std::string& variable : environment) {
            if (variable.starts_with("PATH=")) variable = "PATH=" + normal_path();
        }

        karvelon::pty::PtySession session(25, 80);
        session.start({.program = kCompanions / c.command,
                       .arguments = c.arguments,
                       .environment = environment,
                       .working_directory = work(),
                       .stdout_file = {}});
        for (const Step& step : c.steps) {
            ASSERT_TRUE(session.wait_until([&] { return screen_shows(session, step.question); }))
                << session.output();
            session.send(step.answer);
        }
        if (c.failure != nullptr) {
            ASSERT_TRUE(session.wait_until([&] {
                const int row = session.cursor().row;
                return row > 1 && session.row_text(row - 1).starts_with(c.failure) &&
                       session.row_text(row).starts_with("Druk op Enter om verder te gaan") &&
                       session.cursor().column == 32;
            })) << session.dump();
            EXPECT_TRUE(session.running());
            session.send("\r");
        }
        const auto status = session.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session.output();
        EXPECT_TRUE(status->exited()) << *status;
        EXPECT_EQ(read_file(work() / "a.txt"), c.left);
        EXPECT_EQ(read_file(work() / "b.txt"), kSecond);
    }
}

// The real program's failure is the companion's failure. lhasa takes any
// bytes without a header for an empty archive, so its broken archive is a
// member whose data does not match its CRC.
TEST_F(Unpackers, ABrokenArchiveFailsWithTheProgramsStatus) {
    std::string bad_lzh = lzh_member("a.txt", kFirst) + '\0';
    bad_lzh[bad_lzh.size() - 2] ^= 0x20;
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"pkunzip", {"DATA"}, "DATA.ZIP", "dit is geen archief\n"},
        {"arj", {"e", "DATA"}, "DATA.ARJ", "dit is geen archief\n"},
        {"lha", {"e", "DATA"}, "DATA.LZH", bad_lzh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        fs::create_directories(work());
        write_file(work() / c.name, c.bytes);
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_NE(outcome.exit_code, 0) << outcome;
    }
}

// Without the Debian program the companion says which package to install,
// also when copies of the companions themselves stand along PATH (a link
// named lha, as Debian's alternative for lhasa is, and a second copy of arj
// before and after the first).
TEST_F(Unpackers, AMissingProgramIsNamedWithItsPackage) {
    const fs::path copies = root_ / "copies";
    fs::create_directories(copies);
    fs::copy_file(kCompanions / "arj", copies / "arj");
    fs::create_symlink(kCompanions / "lha", copies / "lha");
    const std::string path = copies.string() + ":" + kCompanions.string() + ":" + copies.string();
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {companion("pkunzip"),
         {"DATA"},
         Kind::kZip,
         "unzip is niet geinstalleerd: apt-get install unzip\n"},
        {companion("arj"),
         {"e", "DATA"},
         Kind::kArj,
         "arj is niet geinstalleerd: apt-get install arj\n"},
        {(copies / "arj").string(),
         {"e", "DATA"},
         Kind::kArj,
         "arj is niet geinstalleerd: apt-get install arj\n"},
        {companion("lha"),
         {"e", "DATA"},
         Kind::kLzh,
         "lhasa is niet geinstalleerd: apt-get install lhasa\n"},
        {(copies / "lha").string(),
         {"l", "DATA.LZH"},
         Kind::kLzh,
         "lhasa is niet geinstalleerd: apt-get install lhasa\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.arguments[0]);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        const Outcome outcome = run(c.program, c.arguments, work(), path);
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 127);
        EXPECT_EQ(outcome.output, c.message);
    }
}

// Each copy of arj hands on only to an arj further along PATH, so a chain of
// copies, in whatever order, ends at the real one.
TEST_F(Unpackers, ArjReachesTheRealArjPastCopiesOfItself) {
    const fs::path copies = root_ / "copies";
    fs::create_directories(copies);
    fs::copy_file(kCompanions / "arj", copies / "arj");
    const std::string system = system_path();
    const std::string paths[] = {
        copies.string() + ":" + kCompanions.string() + ":" + copies.string() + ":" + system,
        kCompanions.string() + ":" + copies.string() + ":" + kCompanions.string() + ":" + system,
        kCompanions.string() + ":" + kCompanions.string() + ":" + system,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fs::remove_all(work());
        place(Kind::kArj, "data.ARJ");
        const std::string first = path.substr(0, path.find(':')) + "/arj";
        const Outcome outcome = run(first, {"e", "DATA"}, work(), path);
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        expect_unpacked(false);
    }
}

}  // namespace
