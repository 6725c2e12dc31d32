// The companions pkunzip, arj and lha as the dialogue runs them: real
// processes in a scratch directory, on archives made at test time by Debian's
// zip and arj, and on an LZH archive that the harness builds byte by byte
// (Debian ships no LZH maker).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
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
    // A real program that hangs goes with the companion at the deadline.
    options.own_process_group = true;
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
// Each companion as the dialogue calls it on the archive DATA.
struct CompanionCall {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
};
const CompanionCall kCompanionCalls[] = {
    {"pkunzip", {"DATA"}, Kind::kZip},
    {"arj", {"e", "DATA"}, Kind::kArj},
    {"lha", {"e", "DATA"}, Kind::kLzh},
};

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
    // Stand-ins for the real programs, each running `script`, in a folder of
    // their own to put on PATH before the system's.
    fs::path real_programs(const std::string& script) const {
        fs::path folder = root_ / "stand-ins";
        fs::create_directories(folder);
        for (const char* program : {"unzip", "arj", "lhasa"}) {
            write_file(folder / program, "#!/bin/sh\n" + script);
            fs::permissions(folder / program, fs::perms::owner_all);
        }
        return folder;
    }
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

const UnpackCase kUnpackCases[] = {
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

// The call as typed and the archive's name on disk, as the row's trace and name.
std::string what(const UnpackCase& c) {
    std::string call = c.command;
    for (const std::string& argument : c.arguments) call += " " + argument;
    return call + " with " + c.name_on_disk;
}

void PrintTo(const UnpackCase& c, std::ostream* out) {
    *out << what(c);
}

// The scratch directory of Unpackers, one test per row so that one runs alone.
class UnpackerCalls : public Unpackers, public testing::WithParamInterface<UnpackCase> {};

TEST_P(UnpackerCalls, UnpackTheArchiveFoundInAnyCase) {
    const UnpackCase& c = GetParam();
    SCOPED_TRACE(what(c));
    fs::remove_all(work());
    place(c.kind, c.name_on_disk);

    const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());

    ASSERT_TRUE(outcome.finished) << outcome;
    EXPECT_EQ(outcome.exit_code, 0) << outcome;
    expect_unpacked(c.with_folders);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnpackerCalls, testing::ValuesIn(kUnpackCases),
                         [](const testing::TestParamInfo<UnpackCase>& row) {
                             return karvelon::testing_support::row_name(what(row.param));
                         });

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
struct OtherFormsPassThroughUnchangedCase {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
    bool unpacks;
    const char* shown;
};

const OtherFormsPassThroughUnchangedCase kOtherFormsPassThroughUnchangedCases[] = {
    {"arj", {"x", "DATA.ARJ", "-y"}, Kind::kArj, true, "sub/b.txt"},
    {"lha", {"x", "DATA.LZH"}, Kind::kLzh, true, "sub/b.txt"},
    {"arj", {"l", "DATA.ARJ"}, Kind::kArj, false, "b.txt"},
    {"lha", {"l", "DATA.LZH"}, Kind::kLzh, false, "sub/b.txt"},
};

// The row in words, as its trace and its name.
std::string what(const OtherFormsPassThroughUnchangedCase& c) {
    return std::string(c.command) + " " + c.arguments[0];
}

void PrintTo(const OtherFormsPassThroughUnchangedCase& c, std::ostream* out) {
    *out << what(c);
}

// The fixture of Unpackers, one test per row so that one runs alone.
class UnpackerForms : public Unpackers,
                      public testing::WithParamInterface<OtherFormsPassThroughUnchangedCase> {};

TEST_P(UnpackerForms, OtherFormsPassThroughUnchanged) {
    const OtherFormsPassThroughUnchangedCase& c = GetParam();
    SCOPED_TRACE(what(c));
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

INSTANTIATE_TEST_SUITE_P(Rows, UnpackerForms,
                         testing::ValuesIn(kOtherFormsPassThroughUnchangedCases),
                         [](const testing::TestParamInfo<OtherFormsPassThroughUnchangedCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kOtherFormsPassThroughUnchangedCases, row.index,
                                 [](const OtherFormsPassThroughUnchangedCase& c) {
                                     return what(c);
                                 });
                         });

// Without a terminal nothing is replaced: the companion says so for the
// file, unpacks the rest, and fails; the real programs' own questions never
// show.
struct AnExistingFileIsNotOverwrittenUnaskedCase {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
    bool with_folders;
};

const AnExistingFileIsNotOverwrittenUnaskedCase kAnExistingFileIsNotOverwrittenUnaskedCases[] = {
    {"pkunzip", {"DATA"}, Kind::kZip, false},
    {"pkunzip", {"-d", "DATA"}, Kind::kZip, true},
    {"arj", {"e", "DATA"}, Kind::kArj, false},
    {"lha", {"e", "DATA"}, Kind::kLzh, false},
};

void PrintTo(const AnExistingFileIsNotOverwrittenUnaskedCase& c, std::ostream* out) {
    *out << c.command;
}

// The fixture of Unpackers, one test per row so that one runs alone.
class UnpackerExistingFiles
    : public Unpackers,
      public testing::WithParamInterface<AnExistingFileIsNotOverwrittenUnaskedCase> {};

TEST_P(UnpackerExistingFiles, AnExistingFileIsNotOverwrittenUnasked) {
    const AnExistingFileIsNotOverwrittenUnaskedCase& c = GetParam();
    SCOPED_TRACE(c.command);
    fs::remove_all(work());
    place(c.kind, archive(c.kind).filename().string());
    write_file(work() / "a.txt", "oud\n");
    const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
    ASSERT_TRUE(outcome.finished) << outcome;
    EXPECT_EQ(outcome.exit_code, 1) << outcome;
    EXPECT_NE(outcome.output.find("Niet overschreven - a.txt\n" + std::string(c.command) +
                                  ": 1 bestand(en) niet uitgepakt; zie hierboven\n"),
              std::string::npos)
        << outcome;
    for (const char* foreign : {"replace", "Overwrite", "OverWrite"}) {
        EXPECT_EQ(outcome.output.find(foreign), std::string::npos) << outcome;
    }
    EXPECT_EQ(read_file(work() / "a.txt"), "oud\n");
    EXPECT_EQ(read_file(work() / (c.with_folders ? "sub/b.txt" : "b.txt")), kSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnpackerExistingFiles, testing::ValuesIn(kAnExistingFileIsNotOverwrittenUnaskedCases),
    [](const testing::TestParamInfo<AnExistingFileIsNotOverwrittenUnaskedCase>& row) {
        return karvelon::testing_support::row_name_in(
            kAnExistingFileIsNotOverwrittenUnaskedCases, row.index,
            [](const AnExistingFileIsNotOverwrittenUnaskedCase& c) { return c.command; });
    });

bool screen_shows(const karvelon::pty::PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

// At a terminal the interpreter's question is the operator's, with its
// answers: J replaces, A replaces this and the rest unasked, anything else
// keeps the file, which the companion then names before it waits for Enter.
struct TheOperatorAnswersTheOverwriteQuestionCase {
    const char* command;
    std::vector<std::string> arguments;
    Kind kind;
    std::vector<const char*> answers;  // to a.txt's question, then b.txt's
    std::string_view a_left;
    std::string_view b_left;
};

const TheOperatorAnswersTheOverwriteQuestionCase kTheOperatorAnswersTheOverwriteQuestionCases[] = {
    {"pkunzip", {"DATA"}, Kind::kZip, {"J\r", "j\r"}, kFirst, kSecond},
    {"pkunzip", {"DATA"}, Kind::kZip, {"n\r", "y\r"}, "oud\n", "oud\n"},
    {"pkunzip", {"DATA"}, Kind::kZip, {"A\r"}, kFirst, kSecond},
    {"arj", {"e", "DATA"}, Kind::kArj, {"ja\r", "Nee\r"}, kFirst, "oud\n"},
    {"arj", {"e", "DATA"}, Kind::kArj, {"alles\r"}, kFirst, kSecond},
    {"lha", {"e", "DATA"}, Kind::kLzh, {"\r", "J\r"}, "oud\n", kSecond},
    {"lha", {"e", "DATA"}, Kind::kLzh, {"a\r"}, kFirst, kSecond},
};

// The row in words, as its trace and its name.
std::string what(const TheOperatorAnswersTheOverwriteQuestionCase& c) {
    return std::string(c.command) + " answered " + c.answers[0];
}

void PrintTo(const TheOperatorAnswersTheOverwriteQuestionCase& c, std::ostream* out) {
    *out << what(c);
}

// The fixture of Unpackers, one test per row so that one runs alone.
class UnpackerAnswers
    : public Unpackers,
      public testing::WithParamInterface<TheOperatorAnswersTheOverwriteQuestionCase> {};

TEST_P(UnpackerAnswers, TheOperatorAnswersTheOverwriteQuestion) {
    const TheOperatorAnswersTheOverwriteQuestionCase& c = GetParam();
    SCOPED_TRACE(what(c));
    fs::remove_all(work());
    place(c.kind, archive(c.kind).filename().string());
    write_file(work() / "a.txt", "oud\n");
    write_file(work() / "b.txt", "oud\n");
    std::vector<std::string> environment = karvelon::pty::terminal_environment();
    for (std::string& variable : environment) {
        if (variable.starts_with("PATH=")) variable = "PATH=" + normal_path();
    }

    karvelon::pty::CompanionAtTerminal session(kCompanions / c.command, work(), c.arguments,
                                               environment);
    const char* questions[] = {"a.txt overschrijven (Ja/Nee/Alles)?",
                               "b.txt overschrijven (Ja/Nee/Alles)?"};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        ASSERT_TRUE(session.wait_until([&] {
            return session.row_text(session.cursor().row).starts_with(questions[i]) &&
                   session.cursor().column == 36;
        })) << session.dump();
        session.send(c.answers[i]);
    }
    const int kept = (c.a_left == "oud\n" ? 1 : 0) + (c.b_left == "oud\n" ? 1 : 0);
    if (kept > 0) {
        const std::string failure =
            std::string(c.command) + ": " + std::to_string(kept) + " bestand(en) niet uitgepakt";
        ASSERT_TRUE(session.wait_until([&] {
            const int row = session.cursor().row;
            return row > 1 && session.row_text(row - 1).starts_with(failure) &&
                   session.row_text(row).starts_with("Druk op Enter om verder te gaan") &&
                   session.cursor().column == 32;
        })) << session.dump();
        EXPECT_TRUE(screen_shows(session, "Niet overschreven - a.txt") == (c.a_left == "oud\n"))
            << session.dump();
        session.send("\r");
    }
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.output();
    EXPECT_TRUE(status->exited()) << *status;
    EXPECT_FALSE(screen_shows(session, "b.txt overschrijven") && c.answers.size() == 1)
        << session.dump();
    EXPECT_EQ(read_file(work() / "a.txt"), c.a_left);
    EXPECT_EQ(read_file(work() / "b.txt"), c.b_left);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnpackerAnswers, testing::ValuesIn(kTheOperatorAnswersTheOverwriteQuestionCases),
    [](const testing::TestParamInfo<TheOperatorAnswersTheOverwriteQuestionCase>& row) {
        return karvelon::testing_support::row_name_in(
            kTheOperatorAnswersTheOverwriteQuestionCases, row.index,
            [](const TheOperatorAnswersTheOverwriteQuestionCase& c) { return what(c); });
    });

// A broken archive fails, and nothing of it lands: not what is no archive,
// and not a member whose data does not match its CRC (which lhasa leaves
// behind as it is).
TEST_F(Unpackers, ABrokenArchiveFailsAndLeavesNothing) {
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
        EXPECT_EQ(karvelon::testing_support::names_in(work()), std::vector<std::string>{c.name})
            << outcome;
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

// What the companion names its private folder with; a test's own copy, as
// the name is what is looked for.
constexpr std::string_view kPrivatePrefix = ".karvelon-uitpak-";

std::vector<std::string> private_folders(const fs::path& directory) {
    std::vector<std::string> found;
    for (const std::string& name : karvelon::testing_support::names_in(directory)) {
        if (name.starts_with(kPrivatePrefix)) found.push_back(name);
    }
    return found;
}

// A companion killed outright while the real program unpacks leaves its
// private folder; the next run, of any companion, removes it and unpacks.
TEST_F(Unpackers, AKilledCompanionsFolderIsRemovedByTheNextRun) {
    // Stand-ins for the real programs: a file begun, then waiting for ever.
    const fs::path stand_ins = real_programs("echo half > half\nexec sleep 60\n");
    for (const CompanionCall& c : kCompanionCalls) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        namespace process = karvelon::process;
        process::ProcessOptions options;
        options.argv = {companion(c.command)};
        options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
        options.environment = process::with_variable(
            process::current_environment(), "PATH",
            kCompanions.string() + ":" + stand_ins.string() + ":" + system_path());
        options.working_directory = work();
        options.own_process_group = true;
        options.timeout = 30s;
        process::RunningProcess running(options);
        const auto begun = [&] {
            for (const std::string& name : private_folders(work())) {
                if (fs::exists(work() / name / "u" / "half")) return true;
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!begun() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(begun());
        ASSERT_EQ(::kill(-running.pid(), SIGKILL), 0);
        const process::ProcessResult killed = running.finish();
        ASSERT_TRUE(killed.signalled()) << killed.output;
        ASSERT_EQ(private_folders(work()).size(), 1U);

        const Outcome next = run(companion(c.command), c.arguments, work(), normal_path());
        EXPECT_EQ(next.exit_code, 0) << next;
        EXPECT_TRUE(private_folders(work()).empty());
        expect_unpacked(false);
        EXPECT_FALSE(fs::exists(work() / "half"));
    }
}

// A folder of that name that someone still holds is not the next run's to
// remove; nor is a link or a file that merely has such a name.
TEST_F(Unpackers, OnlyLeftoversAreRemoved) {
    place(Kind::kZip, "DATA.ZIP");
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    write_file(elsewhere / "keep.txt", "blijft\n");
    fs::create_directory_symlink(elsewhere, work() / (std::string(kPrivatePrefix) + "link"));
    write_file(work() / (std::string(kPrivatePrefix) + "file"), "blijft\n");
    const fs::path held = work() / (std::string(kPrivatePrefix) + "held");
    fs::create_directories(held);
    write_file(held / "bezig", "nog bezig\n");
    const int lock = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const Outcome outcome = run(companion("pkunzip"), {"DATA"}, work(), normal_path());
    EXPECT_EQ(outcome.exit_code, 0) << outcome;
    EXPECT_EQ(read_file(elsewhere / "keep.txt"), "blijft\n");
    ::close(lock);
    EXPECT_EQ(read_file(held / "bezig"), "nog bezig\n");
    EXPECT_EQ(private_folders(work()).size(), 3U);
    expect_unpacked(false);
}

// Ordinary archives as Debian's zip and arj make them (compressed, with
// folders, an empty file, every byte value) come out byte for byte, with and
// without their folders.
TEST_F(Unpackers, OrdinaryArchivesComeOutByteForByte) {
    const fs::path source = root_ / "binary";
    std::string every_byte;
    for (int round = 0; round < 300; ++round) {
        for (int value = 0; value < 256; ++value) every_byte += static_cast<char>(value);
    }
    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245U + 12345U;
        noise += static_cast<char>(state >> 24);
    }
    const std::vector<std::pair<std::string, std::string>> files = {
        {"bytes.bin", every_byte}, {"map/ruis.bin", noise}, {"map/diep/leeg.txt", ""}};
    for (const auto& [name, bytes] : files) {
        fs::create_directories((source / name).parent_path());
        write_file(source / name, bytes);
    }
    fs::create_directories(root_ / "made");
    const fs::path zip = root_ / "made" / "BIN.ZIP";
    const fs::path arj = root_ / "made" / "BIN.ARJ";
    ASSERT_EQ(
        run("/usr/bin/zip", {"-q", "-r", zip.string(), "bytes.bin", "map"}, source, system_path())
            .exit_code,
        0);
    ASSERT_EQ(
        run("/usr/bin/arj", {"a", arj.string(), "bytes.bin", "map/ruis.bin", "map/diep/leeg.txt"},
            source, system_path())
            .exit_code,
        0);
    // Debian makes no LZH archives: stored members, DOS separators.
    const fs::path lzh = root_ / "made" / "BIN.LZH";
    std::string lzh_bytes;
    for (const auto& [name, bytes] : files) {
        std::string dos_name = name;
        std::ranges::replace(dos_name, '/', '\\');
        lzh_bytes += lzh_member(dos_name, bytes);
    }
    write_file(lzh, lzh_bytes + '\0');
    struct Case {
        const char* command;
        std::vector<std::string> arguments;
        fs::path archive;
        bool with_folders;
    };
    const Case cases[] = {
        {"pkunzip", {"BIN"}, zip, false},  {"pkunzip", {"-d", "BIN"}, zip, true},
        {"arj", {"e", "BIN"}, arj, false}, {"arj", {"x", "BIN"}, arj, true},
        {"lha", {"e", "BIN"}, lzh, false}, {"lha", {"x", "BIN"}, lzh, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments[0]);
        fs::remove_all(work());
        fs::create_directories(work());
        fs::copy_file(c.archive, work() / c.archive.filename());
        const Outcome outcome = run(companion(c.command), c.arguments, work(), normal_path());
        EXPECT_EQ(outcome.exit_code, 0) << outcome;
        for (const auto& [name, bytes] : files) {
            const fs::path where =
                c.with_folders ? work() / name : work() / fs::path(name).filename();
            EXPECT_EQ(read_file(where), bytes) << name;
        }
        EXPECT_EQ(karvelon::testing_support::names_in(work()).size(), c.with_folders ? 3U : 4U);
    }
}

// DOS names know no case: a member meets the file or folder that differs
// only in case as itself, as DOS would have replaced README.TXT for
// readme.txt, instead of a second file beside it.
TEST_F(Unpackers, ANameInAnotherCaseIsTheSameFile) {
    place(Kind::kZip, "DATA.ZIP");
    write_file(work() / "A.TXT", "oud\n");
    fs::create_directories(work() / "SUB");
    const Outcome outcome = run(companion("pkunzip"), {"-d", "DATA"}, work(), normal_path());
    EXPECT_EQ(outcome.exit_code, 1) << outcome;
    EXPECT_NE(outcome.output.find("Niet overschreven - A.TXT\n"), std::string::npos) << outcome;
    EXPECT_EQ(read_file(work() / "A.TXT"), "oud\n");
    EXPECT_FALSE(fs::exists(work() / "a.txt"));
    EXPECT_EQ(read_file(work() / "SUB" / "b.txt"), kSecond);
    EXPECT_FALSE(fs::exists(work() / "sub"));
}

// Members that together grow past all the archive declares are stopped
// while they grow, each of them within the largest declared size: here the
// stand-ins for the real programs write one small file after another,
// far past it (and then end, should the stop fail).
TEST_F(Unpackers, UnpackingPastTheDeclaredTotalIsStopped) {
    const fs::path stand_ins =
        real_programs("i=0\nwhile [ $i -lt 20000 ]; do printf x > f$i; i=$((i+1)); done\n");
    for (const CompanionCall& c : kCompanionCalls) {
        SCOPED_TRACE(c.command);
        fs::remove_all(work());
        place(c.kind, archive(c.kind).filename().string());
        const Outcome outcome =
            run(companion(c.command), c.arguments, work(),
                kCompanions.string() + ":" + stand_ins.string() + ":" + system_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        EXPECT_EQ(outcome.exit_code, 1) << outcome;
        EXPECT_EQ(outcome.output, std::string(c.command) + ": " +
                                      archive(c.kind).filename().string() +
                                      ": pakt groter uit dan het archief opgeeft; uitpakken "
                                      "gestopt, niets uitgepakt\n");
        EXPECT_EQ(karvelon::testing_support::names_in(work()),
                  std::vector<std::string>{archive(c.kind).filename().string()});
    }
}

// On a small file system of its own (a tmpfs of 1 MB in a mount namespace,
// where the system allows one), an archive that unpacks to 3 MB is refused
// before anything is written, with what it needs and what is free.
TEST_F(Unpackers, AnArchiveLargerThanTheDiskIsRefused) {
    const fs::path source = root_ / "zeros";
    fs::create_directories(source);
    write_file(source / "nullen.bin", std::string(std::size_t{3} << 20, '\0'));
    fs::create_directories(root_ / "made");
    const fs::path zip = root_ / "made" / "DATA.ZIP";
    const fs::path arj = root_ / "made" / "DATA.ARJ";
    ASSERT_EQ(
        run("/usr/bin/zip", {"-q", zip.string(), "nullen.bin"}, source, system_path()).exit_code,
        0);
    ASSERT_EQ(
        run("/usr/bin/arj", {"a", arj.string(), "nullen.bin"}, source, system_path()).exit_code, 0);
    const fs::path mount_point = root_ / "klein";
    fs::create_directories(mount_point);
    const Outcome probe =
        run("/usr/bin/unshare",
            {"-rm", "sh", "-c", "mount -t tmpfs -o size=1m none \"$0\"", mount_point.string()},
            root_, system_path());
    if (probe.exit_code != 0) GTEST_SKIP() << "no mount namespace here: " << probe.output;

    struct Case {
        const char* command;
        const char* form;
        fs::path archive;
    };
    const Case cases[] = {{"pkunzip", "", zip}, {"arj", "e", arj}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Inside: the archive copied onto the tmpfs, the companion run there,
        // its status, and then what the tmpfs holds.
        const std::string script =
            "mount -t tmpfs -o size=1m none \"$0\" && cp \"$1\" \"$0\" && cd \"$0\" && "
            "\"$2\" $3 DATA; echo \"status=$?\"; ls -A";
        const Outcome outcome = run("/usr/bin/unshare",
                                    {"-rm", "sh", "-c", script, mount_point.string(),
                                     c.archive.string(), companion(c.command), c.form},
                                    root_, normal_path());
        ASSERT_TRUE(outcome.finished) << outcome;
        const std::string needed = std::string(c.command) + ": " + c.archive.filename().string() +
                                   " past niet: nodig 3.14";  // and arj's copy
        EXPECT_NE(outcome.output.find(needed), std::string::npos) << outcome;
        EXPECT_NE(outcome.output.find("status=1\n" + c.archive.filename().string() + "\n"),
                  std::string::npos)
            << outcome;
        EXPECT_TRUE(outcome.output.ends_with(c.archive.filename().string() + "\n")) << outcome;
    }
}

}  // namespace
