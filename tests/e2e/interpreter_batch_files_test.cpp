// Batch files as the interpreter runs them: an installer-like fixture with
// labels, if, for, shift and call, run with parameters; the small rules one
// by one; and Ctrl-C's question in a terminal.
#include <gtest/gtest.h>

#include <termios.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);
const fs::path kBatchFixtures = fs::path(KARVELON_FIXTURE_DIR) / "batch";

ProcessResult run_line(const fs::path& directory, const std::string& line) {
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + line};
    options.environment = current_environment();
    options.working_directory = directory;
    options.own_session = true;
    return run_process(options);
}

// INSTALL.BAT doel bestand...: makes the target unless it is there, copies
// each named file or pattern into it (for, shift, goto in a loop), then
// calls VERSLAG.BAT for a listing of the target and tests its errorlevel.
// The peer (DOSBox 0.74) has no FOR: it makes SPEL and its report but
// copies nothing, and runs VERSLAG.BAT without coming back, as DOS does
// for a batch file named without CALL.
class InstallerBatch : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"INSTALL.BAT", "VERSLAG.BAT"}) {
            fs::copy_file(kBatchFixtures / name, root() / name);
        }
        write_file(root() / "A.TXT", "een\n");
        write_file(root() / "b.txt", "twee\n");
        write_file(root() / "C.DAT", "drie\n");
    }
    const fs::path& root() const { return fixture_.path(); }

  private:
    TemporaryDirectory fixture_;
};

TEST_F(InstallerBatch, RunWithParametersCopiesEachAndReports) {
    ProcessResult result = run_line(root(), "install SPEL *.TXT C.DAT");
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code(), 0);
    EXPECT_EQ(result.output,
              "Doel: SPEL\n"
              "Verslag in SPEL\\VERSLAG.TXT\n"
              "Klaar: 100% geplaatst.\n");
    EXPECT_EQ(names_in(root() / "SPEL"),
              (std::vector<std::string>{"A.TXT", "C.DAT", "VERSLAG.TXT", "b.txt"}));
    EXPECT_EQ(read_file(root() / "SPEL" / "b.txt"), "twee\n");
    EXPECT_EQ(read_file(root() / "SPEL" / "VERSLAG.TXT"), "A.TXT\nb.txt\nC.DAT\nVERSLAG.TXT\n");
    // The originals stay.
    EXPECT_EQ(read_file(root() / "A.TXT"), "een\n");
}

TEST_F(InstallerBatch, ATargetThatIsThereIsUsedAndNoParameterGivesTheUsage) {
    fs::create_directory(root() / "SPEL");
    write_file(root() / "SPEL" / "OUD.TXT", "oud\n");
    ProcessResult again = run_line(root(), "INSTALL.BAT SPEL C.DAT");
    EXPECT_EQ(again.output, "Doel: SPEL\nVerslag in SPEL\\VERSLAG.TXT\nKlaar: 100% geplaatst.\n");
    EXPECT_EQ(read_file(root() / "SPEL" / "VERSLAG.TXT"), "C.DAT\nOUD.TXT\nVERSLAG.TXT\n");

    ProcessResult usage = run_line(root(), "INSTALL");
    EXPECT_EQ(usage.output, "Gebruik: INSTALL doel bestand...\n");
}

// The rules one at a time, each a small batch file run with the parameters
// "een twee".
struct Rule {
    const char* name;
    std::string text;  // lines joined by CR LF
    std::string output;
    int status = 0;
};

const Rule kRules[] = {
    {"echo on shows each line after the prompt, @ hides one, labels never show",
     "echo a\r\n@echo b\r\n:label\r\nrem c\r\n", "{dir}>echo a\na\nb\n{dir}>rem c\n"},
    {"echo off shows itself, then nothing more; echo alone says it is off",
     "echo off\r\necho a\r\necho\r\n", "{dir}>echo off\na\nECHO staat uit\n"},
    {"parameters, shift and %0", "@echo off\r\necho %0 %1 %2 [%3]\r\nshift\r\necho %0 %1 [%2]\r\n",
     "TEST.BAT een twee []\neen twee []\n"},
    {"goto skips forward and back, labels in any case",
     "@echo off\r\ngoto Verder\r\necho niet\r\n:VERDER\r\necho wel\r\n", "wel\n"},
    {"a missing label ends the batch file", "@echo off\r\ngoto nergens\r\necho niet\r\n",
     "Label niet gevonden - nergens\n", 1},
    {"errorlevel is the last program's status; internal commands leave it",
     "@echo off\r\nfalse\r\nif errorlevel 1 echo mislukt\r\nif errorlevel 1 echo nog\r\n"
     "type GEEN.TXT\r\nif errorlevel 2 echo niet\r\ntrue\r\nif not errorlevel 1 echo nul\r\n",
     "mislukt\nnog\nBestand niet gevonden - GEEN.TXT\nnul\n"},
    {"set and %NAME%, unknown names empty, %% one %",
     "@echo off\r\nset kleur=rood\r\necho %KLEUR% [%ONBEKEND%] 5%%\r\nset KLEUR=\r\necho "
     "[%kleur%]\r\n",
     "rood [] 5%\n[]\n"},
    {"for with %%x over a set and a pattern",
     "@echo off\r\nfor %%x in (%1 %2) do echo [%%x]\r\nfor %%f in (*.BAT) do echo %%f\r\n",
     "[een]\n[twee]\nTEST.BAT\n"},
    {"if with quotes compares the whole quoted text",
     "@echo off\r\nif \"%3\"==\"\" echo leeg\r\nif \"%1\"==\"een\" echo een\r\n", "leeg\neen\n"},
    {"call runs another and comes back; echo off stays for the caller",
     "@echo off\r\necho @echo off> ANDER.BAT\r\necho echo in ander %%1>> ANDER.BAT\r\ncall "
     "ANDER "
     "x\r\necho terug\r\n",
     "in ander x\nterug\n"},
    {"path is typed the DOS way and kept the Linux way, found in any case",
     "@echo off\r\npath C:\\USR\\BIN;\\GEEN\\MAP\r\npath\r\n", "PATH=/usr/bin:/GEEN/MAP\n"},
    {"for keeps a found name whole: blanks and signs in it quoted",
     "@echo off\r\necho x> \"mijn b.tmp\"\r\necho y> \"a>b.tmp\"\r\necho z> mijn\r\n"
     "for %%f in (*.tmp) do del %%f\r\nif exist mijn echo mijn blijft\r\n"
     "if not exist *.tmp echo weg\r\n",
     "mijn blijft\nweg\n"},
    {"redirection inside a batch file, through a pipe too",
     "@echo off\r\necho regel > UIT.TXT\r\ntype UIT.TXT | more\r\n", "regel \n"},
};

void PrintTo(const Rule& c, std::ostream* out) {
    *out << c.name;
}

class BatchRules : public testing::TestWithParam<Rule> {};

TEST_P(BatchRules, EachRule) {
    const Rule& c = GetParam();
    SCOPED_TRACE(c.name);
    TemporaryDirectory fixture;
    write_file(fixture.path() / "TEST.BAT", c.text);
    ProcessResult result = run_line(fixture.path(), "TEST.BAT een twee");
    ASSERT_TRUE(result.exited()) << result.output;
    std::string expected = c.output;
    for (std::size_t at = expected.find("{dir}"); at != std::string::npos;
         at = expected.find("{dir}")) {
        expected.replace(at, 5, fixture.path().string());
    }
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exit_code(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Rules, BatchRules, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<Rule>& row) {
                             return testing_support::row_name(row.param.name);
                         });

// Ctrl-C at a pause in a batch file asks whether the job ends; "J" ends it,
// "N" goes on with the next line. The terminal is in line mode again after.
TEST(BatchInterrupt, CtrlCAsksWhetherTheBatchJobEnds) {
    struct Case {
        const char* answer;
        bool goes_on;
    };
    for (const Case c : {Case{"J", false}, Case{"n", true}}) {
        SCOPED_TRACE(c.answer);
        TemporaryDirectory fixture;
        write_file(fixture.path() / "WACHT.BAT", "@echo off\r\necho een\r\npause\r\necho twee\r\n");
        pty::PtySession terminal(25, 80);
        terminal.start({.program = kInterpreter,
                        .arguments = {"/C", "WACHT.BAT"},
                        .environment = pty::terminal_environment(),
                        .working_directory = fixture.path(),
                        .stdout_file = {}});
        const std::string_view pause = "Druk op een toets om door te gaan . . .";
        ASSERT_TRUE(terminal.wait_until([&] {
            return terminal.text(2, 1, static_cast<int>(pause.size())) == pause &&
                   (terminal.terminal_modes().c_lflag & ICANON) == 0;
        })) << terminal.dump();
        EXPECT_EQ(terminal.text(1, 1, 4), "een ");
        terminal.send("\x03");
        ASSERT_TRUE(pty::wait_for_prompt(terminal, 3, 1, "Batchtaak beëindigen (J/N)?"))
            << terminal.dump();
        EXPECT_EQ(terminal.text(2, 40, 2), "^C");
        pty::answer(terminal, c.answer);
        std::optional<pty::ExitStatus> status = terminal.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << terminal.dump();
        EXPECT_EQ(terminal.text(4, 1, 5) == "twee ", c.goes_on) << terminal.dump();
        EXPECT_NE(terminal.terminal_modes().c_lflag & ICANON, 0U);
        EXPECT_NE(terminal.terminal_modes().c_lflag & ECHO, 0U);
    }
}

}  // namespace
}  // namespace karvelon::process
