// DOS programs and batch files in the bundled interpreter: how a typed name
// finds them, self-extracting archives (made at test time) unpacked through
// the companions, DOS programs that cannot run here, and batch files run line
// by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/self_extracting.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;
using namespace dos_archives;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);
const fs::path kCompanions = fs::path(testing_support::kCompanionDir);
const fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
const fs::perms kPlain = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

constexpr std::string_view kFirst = "een\r\n";
constexpr std::string_view kSecond = "twee\n\x01\xFF";
constexpr std::size_t kStubSize = 1500;

std::string system_path() {
    return testing_support::kSystemPath;
}

ProcessOptions options(std::vector<std::string> argv, std::vector<std::string> environment,
                       const fs::path& directory, bool report_channel = false) {
    ProcessOptions options;
    options.argv = std::move(argv);
    options.environment = std::move(environment);
    options.working_directory = directory;
    options.report_channel = report_channel;
    return options;
}

enum class Kind { zip, arj, lzh };

// A work directory for the interpreter, the same archives as self-extracting
// DOS programs in a directory apart, and a PATH directory of stand-ins.
class DosPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(work());
        fs::create_directories(made());
        fs::create_directories(bin());
        const std::vector<std::pair<std::string, std::string>> members = {
            {"a.txt", std::string(kFirst)}, {"b.bin", std::string(kSecond)}};
        for (auto [format, name] : {std::pair{testing_support::ArchiveFormat::zip, "zip.exe"},
                                    std::pair{testing_support::ArchiveFormat::arj, "arj.exe"},
                                    std::pair{testing_support::ArchiveFormat::lzh, "lzh.exe"}}) {
            ASSERT_EQ(
                testing_support::make_self_extracting(format, members, made() / name, kStubSize),
                "");
        }
    }

    fs::path work() const { return root_.path() / "work"; }
    fs::path made() const { return root_.path() / "made"; }
    fs::path bin() const { return root_.path() / "bin"; }

    void place(Kind kind, const std::string& name, fs::perms mode = kPlain) const {
        constexpr const char* kMade[] = {"zip.exe", "arj.exe", "lzh.exe"};
        fs::copy_file(made() / kMade[static_cast<int>(kind)], work() / name);
        fs::permissions(work() / name, mode);
    }

    // "/C line" in work(), the companions and the stand-ins first on PATH as
    // the launcher arranges it, standard input at its end.
    ProcessResult run(const std::string& line, const std::string& path_in_front = "") const {
        std::string path = kCompanions.string() + ":" + bin().string() + ":" + system_path();
        if (!path_in_front.empty()) path = path_in_front + ":" + path;
        return run_process(options({kInterpreter.string(), "/C " + line},
                                   with_variable(current_environment(), "PATH", path), work(),
                                   true));
    }

    void expect_unpacked() const {
        EXPECT_EQ(read_file(work() / "a.txt"), kFirst);
        EXPECT_EQ(read_file(work() / "b.bin"), kSecond);
    }

    TemporaryDirectory root_;
};

struct SelfExtractingArchivesAreUnpackedHereCase {
    Kind kind;
    const char* file;
    const char* typed;
    fs::perms mode = kPlain;
};

const SelfExtractingArchivesAreUnpackedHereCase kSelfExtractingArchivesAreUnpackedHereCases[] = {
    {Kind::zip, "SETUP.EXE", "SETUP"},
    {Kind::zip, "setup.exe", "SETUP"},
    {Kind::arj, "SETUP.EXE", "setup"},
    {Kind::arj, "Setup.Exe", "SETUP.EXE"},
    {Kind::lzh, "SETUP.EXE", "SETUP"},
    {Kind::lzh, "SETUP.COM", "Setup"},
    // No execute bit is needed, and one does not make it a Linux program.
    {Kind::zip, "SETUP.EXE", "SETUP", kExecutable},
};

// The row in words, as its trace and its name.
std::string what(const SelfExtractingArchivesAreUnpackedHereCase& c) {
    return std::string(c.file) + " as " + c.typed;
}

void PrintTo(const SelfExtractingArchivesAreUnpackedHereCase& c, std::ostream* out) {
    *out << what(c);
}

// The fixture of DosPrograms, one test per row so that one runs alone.
class DosProgramArchives
    : public DosPrograms,
      public testing::WithParamInterface<SelfExtractingArchivesAreUnpackedHereCase> {};

TEST_P(DosProgramArchives, SelfExtractingArchivesAreUnpackedHere) {
    const SelfExtractingArchivesAreUnpackedHereCase& c = GetParam();
    SCOPED_TRACE(what(c));
    fs::remove_all(work());
    fs::create_directories(work());
    place(c.kind, c.file, c.mode);
    ProcessResult result = run(c.typed);
    ASSERT_FALSE(result.timed_out) << result.output;
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    expect_unpacked();
    EXPECT_EQ(result.output.find("DOS-programma"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DosProgramArchives, testing::ValuesIn(kSelfExtractingArchivesAreUnpackedHereCases),
    [](const testing::TestParamInfo<SelfExtractingArchivesAreUnpackedHereCase>& row) {
        return karvelon::testing_support::row_name_in(
            kSelfExtractingArchivesAreUnpackedHereCases, row.index,
            [](const SelfExtractingArchivesAreUnpackedHereCase& c) { return what(c); });
    });

TEST_F(DosPrograms, ArgumentsAreIgnoredWithANote) {
    place(Kind::zip, "SETUP.EXE");
    ProcessResult result = run("SETUP -o \\tmp");
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    EXPECT_NE(result.output.find(
                  "Zelfuitpakkend archief: wat achter de naam staat wordt genegeerd - SETUP.EXE"),
              std::string::npos)
        << result.output;
    expect_unpacked();
}

// The companion's overwrite rule applies: with no one to answer, the
// operator's file stays, the rest is unpacked, and the status says so.
TEST_F(DosPrograms, AnExistingFileIsNotOverwrittenUnasked) {
    place(Kind::arj, "SETUP.EXE");
    write_file(work() / "a.txt", "van de operator\n");
    ProcessResult result = run("SETUP");
    ASSERT_FALSE(result.timed_out) << result.output;
    EXPECT_NE(result.exit_code(), 0) << result.output;
    EXPECT_EQ(read_file(work() / "a.txt"), "van de operator\n");
    EXPECT_NE(result.output.find("Niet overschreven - a.txt\n"
                                 "arj: 1 bestand(en) niet uitgepakt; zie hierboven\n"),
              std::string::npos)
        << result.output;
    // Without a terminal nothing waits for Enter.
    EXPECT_EQ(result.output.find("Druk op Enter"), std::string::npos) << result.output;
}

struct ADosProgramWithoutArchiveIsNotRunCase {
    const char* name;
    std::string content;
    fs::perms mode;
};

const ADosProgramWithoutArchiveIsNotRunCase kADosProgramWithoutArchiveIsNotRunCases[] = {
    {"PROG.EXE", dos_stub(kStubSize), kPlain},
    {"PROG.EXE", dos_stub(kStubSize), kExecutable},
    // Junk with a DOS name and the execute bit: never handed to Linux.
    {"PROG.EXE", "#!/bin/sh\ntouch ran\n", kExecutable},
    {"PROG.COM", "#!/bin/sh\ntouch ran\n", kExecutable},
    {"PROG", dos_stub(kStubSize) + "#!/bin/sh\n", kExecutable},
    // An archive inside the DOS part as its header counts it is not behind it.
    {"PROG.EXE", dos_stub(kStubSize).replace(200, 40, arj_main_header()), kPlain},
};

void PrintTo(const ADosProgramWithoutArchiveIsNotRunCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture of DosPrograms, one test per row so that one runs alone.
class DosProgramsWithoutArchive
    : public DosPrograms,
      public testing::WithParamInterface<ADosProgramWithoutArchiveIsNotRunCase> {};

TEST_P(DosProgramsWithoutArchive, ADosProgramWithoutArchiveIsNotRun) {
    const ADosProgramWithoutArchiveIsNotRunCase& c = GetParam();
    SCOPED_TRACE(c.name);
    fs::remove_all(work());
    fs::create_directories(work());
    write_file(work() / c.name, c.content, c.mode);
    ProcessResult result = run("prog arg");
    ASSERT_FALSE(result.timed_out) << result.output;
    EXPECT_EQ(result.exit_code(), 126);
    EXPECT_EQ(result.output, "DOS-programma zonder archief: kan hier niet draaien - " +
                                 std::string(c.name) + "\n");
    EXPECT_FALSE(fs::exists(work() / "ran"));
    EXPECT_EQ(result.record("cwd"), work().string());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DosProgramsWithoutArchive, testing::ValuesIn(kADosProgramWithoutArchiveIsNotRunCases),
    [](const testing::TestParamInfo<ADosProgramWithoutArchiveIsNotRunCase>& row) {
        return karvelon::testing_support::row_name_in(
            kADosProgramWithoutArchiveIsNotRunCases, row.index,
            [](const ADosProgramWithoutArchiveIsNotRunCase& c) { return c.name; });
    });

// A name with control bytes (an escape sequence, say) is shown harmlessly.
TEST_F(DosPrograms, NamesInMessagesShowNoControlBytes) {
    write_file(work() / "\x1b[2JX.EXE", dos_stub(kStubSize));
    ProcessResult result = run("\x1b[2JX");
    EXPECT_EQ(result.output, "DOS-programma zonder archief: kan hier niet draaien - ????X.EXE\n");
}

// The operator's own AUTO7.EXE (a DOS program, or junk) in the current
// directory leaves "auto7" to the Linux program further along PATH.
TEST_F(DosPrograms, ADosProgramDoesNotHideALinuxProgram) {
    write_file(bin() / "auto7", "#!/bin/sh\necho \"linux auto7 $1\"\n", kExecutable);
    struct Case {
        const char* name;
        std::string content;
        fs::perms mode;
    };
    const Case cases[] = {
        {"AUTO7.EXE", dos_stub(kStubSize), kExecutable},
        {"AUTO7.EXE", "junk\n", kExecutable},
        {"auto7.com", dos_stub(kStubSize), kPlain},
        {"AUTO7", dos_stub(kStubSize), kExecutable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(work());
        fs::create_directories(work());
        write_file(work() / c.name, c.content, c.mode);
        ProcessResult result = run("auto7 x", bin().string());
        EXPECT_EQ(result.exit_code(), 0) << result.output;
        EXPECT_EQ(result.output, "linux auto7 x\n");
    }
}

// NAME itself, then NAME.COM, NAME.EXE and NAME.BAT in each directory, the
// current one before those of PATH.
TEST_F(DosPrograms, NamesAreTriedInDosOrder) {
    const fs::path later = root_.path() / "later";
    fs::create_directories(later);
    struct File {
        fs::path path;
        std::string content;
        fs::perms mode;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        const char* output;
    };
    const std::string linux_x = "#!/bin/sh\necho linux\n";
    const Case cases[] = {
        {"linux program before a batch file",
         {{"x", linux_x, kExecutable}, {"X.BAT", "@echo batch\r\n", kPlain}},
         "linux\n"},
        {"com before exe before bat",
         {{"X.BAT", "@echo batch\r\n", kPlain}, {"X.COM", "@echo com\r\n", kPlain}},
         "DOS-programma zonder archief: kan hier niet draaien - X.COM\n"},
        {"bat found along PATH", {{later / "X.BAT", "@echo batch %0\r\n", kPlain}}, "batch x\n"},
        {"current directory before PATH",
         {{"x.bat", "@echo hier\r\n", kPlain}, {later / "x", linux_x, kExecutable}},
         "hier\n"},
        {"a file without execute bit is no Linux program",
         {{"x", linux_x, kPlain}, {later / "X.Bat", "@echo batch\n", kPlain}},
         "batch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& directory : {work(), later}) {
            fs::remove_all(directory);
            fs::create_directories(directory);
        }
        for (const File& file : c.files) {
            write_file(file.path.is_absolute() ? file.path : work() / file.path, file.content,
                       file.mode);
        }
        ProcessResult result = run("x", later.string());
        EXPECT_EQ(result.output, c.output);
    }
}

TEST_F(DosPrograms, BatchFileRunsLineByLine) {
    write_file(work() / "RUN.BAT",
               "@echo off\r\n"
               "rem nothing to see\r\n"
               "echo eerste %1\r\n"
               "onbekend %2\r\n"
               "md %2\r\n"
               "cd %2\r\n"
               "echo %0 klaar met %1 en %2\r\n");
    ProcessResult result = run("run een twee");
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.output,
              "eerste een\n"
              "Ongeldige opdracht of bestandsnaam - onbekend\n"
              "run klaar met een en twee\n");
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_TRUE(fs::is_directory(work() / "twee"));
    // A cd in the batch file is where the interpreter ends, as with any command.
    EXPECT_EQ(result.record("cwd"), (work() / "twee").string());
}

TEST_F(DosPrograms, BatchFileShowsItsLinesUntilEchoOff) {
    write_file(work() / "show.bat",
               "echo een\n"
               "@echo stil\n"
               "echo off\n"
               "echo twee\n"
               "echo\n"
               "echo on\n"
               "rem zichtbaar\n");
    ProcessResult result = run("SHOW");
    const std::string prompt = work().string() + ">";
    EXPECT_EQ(result.output, prompt + "echo een\neen\nstil\n" + prompt +
                                 "echo off\ntwee\nECHO staat uit\n" + prompt + "rem zichtbaar\n");
    EXPECT_EQ(result.exit_code(), 0);
}

TEST_F(DosPrograms, BatchFileStatusIsItsLastLinesAndItCanRunOthers) {
    write_file(work() / "inner.bat", "@echo binnen %1\r\n");
    write_file(work() / "outer.bat", "@inner a\r\n@echo buiten\r\n@onbekend\r\n");
    ProcessResult result = run("outer");
    EXPECT_EQ(result.output, "binnen a\nbuiten\nOngeldige opdracht of bestandsnaam - onbekend\n");
    EXPECT_EQ(result.exit_code(), 127);

    // One that names itself stops at a depth instead of running out of stack.
    write_file(work() / "self.bat", "@self\r\n");
    ProcessResult looped = run("self");
    ASSERT_FALSE(looped.timed_out);
    EXPECT_NE(looped.output.find("Te veel batchbestanden in elkaar - self"), std::string::npos)
        << looped.output;
}

TEST_F(DosPrograms, ExitInABatchFileEndsIt) {
    write_file(work() / "stop.bat", "@echo voor\r\n@exit\r\n@echo na\r\n");
    ProcessResult result = run("stop");
    EXPECT_EQ(result.output, "voor\n");
}

// The unpacker itself is one of the companions on PATH, never a file of the
// current directory; without it the line says so.
TEST_F(DosPrograms, TheUnpackerComesFromPathOnly) {
    place(Kind::zip, "SETUP.EXE");
    write_file(work() / "pkunzip", "#!/bin/sh\ntouch ran\n", kExecutable);
    ProcessResult result = run("SETUP");
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    expect_unpacked();
    EXPECT_FALSE(fs::exists(work() / "ran"));

    fs::remove(work() / "a.txt");
    fs::remove(work() / "b.bin");
    ProcessResult missing =
        run_process(options({kInterpreter.string(), "/C SETUP"},
                            with_variable(current_environment(), "PATH", bin().string()), work()));
    EXPECT_EQ(missing.exit_code(), 127);
    EXPECT_EQ(missing.output,
              "Uitpakprogramma niet gevonden; installeer karvelon opnieuw - pkunzip\n");
    EXPECT_FALSE(fs::exists(work() / "a.txt"));
}

}  // namespace
}  // namespace karvelon::process
