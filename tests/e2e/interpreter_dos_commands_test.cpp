// The DOS command lines that people type, each run as "karvelon-cmd /C line"
// in a fresh copy of one small tree, with no terminal: what it printed, its
// status, and the whole tree after it (so that a stray file, such as one
// named after a device, shows).
//
// Each row says what the DOS peer (DOSBox 0.74's shell, run on the same
// tree) did with the same line: "peer: alike" where it agrees, else what it
// did and why this one differs. The peer's texts are English and its text
// files end their lines in CR LF; neither counts as a difference.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

// Path to content; a path ending in "/" is a directory.
using Tree = std::map<std::string, std::string>;

const Tree kFixture = {
    {"A.BAK", "weg\n"},       {"LEES.TXT", "regel\n"}, {"RO.TXT", "ro\n"},     {"SUB/", ""},
    {"SUB/OUD.TXT", "oud\n"}, {"TEST.P01", "een\n"},   {"TEST.P02", "twee\n"},
};
const char* const kReadOnly = "RO.TXT";

void lay_out(const fs::path& root) {
    for (const auto& [path, content] : kFixture) {
        if (path.ends_with('/')) {
            fs::create_directories(root / path);
        } else {
            write_file(root / path, content);
        }
    }
    fs::permissions(root / kReadOnly,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

Tree tree_of(const fs::path& root) {
    Tree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            tree[path + "/"] = "";
        } else {
            tree[path] = read_file(entry.path());
        }
    }
    return tree;
}

struct Row {
    const char* line;
    int status;
    std::string output;  // exact; "{dir}" stands for the fixture's directory
    Tree changed;        // files made or changed
    std::vector<std::string> gone;
    bool output_is_prefix = false;
    // The test's name in words where the line's own would repeat another
    // row's, the two lines differing only in signs or case.
    const char* name = nullptr;
};

const Row kRows[] = {
    // Redirection and pipes.
    // peer: alike, but DOSBox drops the blank before ">" ("hallo"); DOS 6.22 keeps it.
    {"echo hallo > UIT.TXT", 0, "", {{"UIT.TXT", "hallo \n"}}, {}},
    // peer: alike.
    {"echo hallo>UIT.TXT",
     0,
     "",
     {{"UIT.TXT", "hallo\n"}},
     {},
     false,
     "echo hallo>UIT.TXT, no blanks"},
    // peer: alike.
    {"echo erbij >> LEES.TXT", 0, "", {{"LEES.TXT", "regel\nerbij \n"}}, {}},
    // peer: alike (TEST.P01 twice).
    {"type TEST.P01 >> TEST.P01", 0, "", {{"TEST.P01", "een\neen\n"}}, {}},
    // peer: alike: A.BAK deleted, LOG.TXT made empty and kept.
    {"del *.bak > LOG.TXT", 0, "", {{"LOG.TXT", ""}}, {"A.BAK"}},
    // peer: DOSBox empties LEES.TXT before type reads it, and the text is
    // lost. Here an existing file is written over only after a yes, which
    // without a terminal is never given.
    {"type LEES.TXT > LEES.TXT", 1, "Niet overschreven - LEES.TXT\n", {}, {}},
    // peer: DOSBox (as root) writes over the read-only file; read-only is kept here.
    {"echo x > RO.TXT", 1, "Toegang geweigerd - RO.TXT\n", {}, {}},
    // peer: the same, it appends; read-only is kept here.
    {"echo y >> RO.TXT", 1, "Toegang geweigerd - RO.TXT\n", {}, {}},
    // peer: alike: no file NUL or NUL.TXT, nothing shown.
    {"type LEES.TXT > NUL", 0, "", {}, {}},
    {"dir > nul.txt", 0, "", {}, {}},
    // peer: alike: shown, no file named con.
    {"type TEST.P02 > con", 0, "twee\n", {}, {}},
    // peer: DOSBox swallows it without a word; there is no printer here,
    // which is said, and no file PRN is made.
    {"echo x > PRN", 1, "Apparaat niet gereed - PRN\n", {}, {}},
    {"echo x > aux", 1, "Apparaat niet gereed - aux\n", {}, {}},
    // peer: alike.
    {"type LEES.TXT | more", 0, "regel\n", {}, {}},
    {"echo a|more", 0, "a\n", {}, {}},
    // peer: DOSBox has no more; MS-DOS reads it from the file.
    {"more < TEST.P02", 0, "twee\n", {}, {}},
    // peer: DOSBox has no more.
    {"more TEST.P01 TEST.P02", 0, "een\ntwee\n", {}, {}},
    // peer: DOSBox says its syntax message; the same here, and nothing is made.
    {"echo a >", 1, "Syntaxisfout\n", {}, {}},
    // peer: DOSBox runs it as if the empty command were not there.
    {"dir /b | | more", 1, "Syntaxisfout\n", {}, {}},
    // peer: DOSBox runs type without a name; here the missing input stops the line.
    {"type < GEEN.TXT", 1, "Bestand niet gevonden - GEEN.TXT\n", {}, {}},
    // peer: DOSBox writes "File not found" into UIT.TXT, its messages going to
    // standard output; here they go to the error output, so the file is empty.
    {"type GEEN.TXT > UIT.TXT", 1, "Bestand niet gevonden - GEEN.TXT\n", {{"UIT.TXT", ""}}, {}},
    {"dir /b /o:n > LIJST.TXT",
     0,
     "",
     {{"LIJST.TXT", "A.BAK\nLEES.TXT\nLIJST.TXT\nRO.TXT\nSUB\nTEST.P01\nTEST.P02\n"}},
     {}},

    // dir's switches.
    // peer: DOSBox lists in its own order, directories first; DOS 6.22 in
    // the order of the disk; here by name, as the plain dir does.
    {"dir /b", 0, "A.BAK\nLEES.TXT\nRO.TXT\nSUB\nTEST.P01\nTEST.P02\n", {}, {}},
    // peer: alike.
    {"dir /ad /b", 0, "SUB\n", {}, {}},
    {"dir *.P01 /b", 0, "TEST.P01\n", {}, {}},
    {"dir /b sub\\*.txt", 0, "OUD.TXT\n", {}, {}},
    // peer: DOSBox refuses /o-n ("Illegal switch"); DOS 6.22 sorts.
    {"dir /b /o-n", 0, "TEST.P02\nTEST.P01\nSUB\nRO.TXT\nLEES.TXT\nA.BAK\n", {}, {}},
    // peer: DOSBox refuses /o:gn, /os, /a:r and /a-d ("Illegal switch"); DOS 6.22 takes them.
    {"dir /o:gn /b", 0, "SUB\nA.BAK\nLEES.TXT\nRO.TXT\nTEST.P01\nTEST.P02\n", {}, {}},
    {"dir /b /os", 0, "SUB\nRO.TXT\nA.BAK\nTEST.P01\nTEST.P02\nLEES.TXT\n", {}, {}},
    {"dir /a:r /b", 0, "RO.TXT\n", {}, {}},
    {"dir /a-d /b *.p0?", 0, "TEST.P01\nTEST.P02\n", {}, {}},
    // peer: DOSBox ignores /s; DOS 6.22 gives each name with its directory.
    {"dir /s /b *.txt", 0, "{dir}/LEES.TXT\n{dir}/RO.TXT\n{dir}/SUB/OUD.TXT\n", {}, {}},
    // peer: DOSBox refuses /l; DOS 6.22 shows small letters.
    {"dir /w /l *.p0?", 0, " Map van {dir}\n\ntest.p01        test.p02\n", {}, {}, true},
    // peer: alike ("Illegal switch: /x.").
    {"dir /b /x", 1, "Ongeldige parameter - /X\n", {}, {}},
    // peer: DOSBox says nothing under /b.
    {"dir /b GEEN.*", 1, "Bestand niet gevonden\n", {}, {}},

    // Drives. "{dos}" stands for the fixture's directory written the DOS way.
    // peer: DOSBox says its drive D does not exist.
    {"D:", 1, "Ongeldige stationsaanduiding\n", {}, {}},
    // peer: alike in refusing ("Illegal Path."); for type it says the file
    // "A:\LEES.TXT" is not found.
    {"dir d:\\ /b", 1, "Ongeldige stationsaanduiding\n", {}, {}},
    {"type A:\\LEES.TXT", 1, "Ongeldige stationsaanduiding\n", {}, {}},
    // peer: alike, its C: being the tree itself ("dir /b C:\SUB" there); here
    // C:\ is the file system's root, so the tree's own path follows it.
    {"dir /b C:{dos}\\SUB", 0, "OUD.TXT\n", {}, {}},
    {"type c:LEES.TXT", 0, "regel\n", {}, {}},
    {"dir /b c:", 0, "A.BAK\nLEES.TXT\nRO.TXT\nSUB\nTEST.P01\nTEST.P02\n", {}, {}},
    {"echo D: is geen station", 0, "D: is geen station\n", {}, {}},
    // peer: alike.
    {"c:", 0, "", {}, {}},

    // Conditions and loops typed at the prompt.
    // peer: alike.
    {"if exist LEES.TXT echo ja", 0, "ja\n", {}, {}},
    {"if not exist GEEN.TXT echo nee", 0, "nee\n", {}, {}},
    // peer: DOSBox says nothing (it takes no pattern here); DOS 6.22 takes one.
    {"if exist *.p0? echo delen", 0, "delen\n", {}, {}},
    // peer: alike, case counting.
    {"if a==a echo gelijk", 0, "gelijk\n", {}, {}},
    {"if a==A echo gelijk", 0, "", {}, {}, false, "if a==A echo gelijk, other case"},
    {"if errorlevel 1 echo fout", 0, "", {}, {}},
    {"if exist", 1, "Syntaxisfout\n", {}, {}},
    // DOS's way to ask for a directory: its NUL device is there. peer: alike.
    {"if exist SUB\\NUL echo map", 0, "map\n", {}, {}},
    {"if exist LEES.TXT\\NUL echo map", 0, "", {}, {}},
    {"if not exist GEEN\\NUL echo geen", 0, "geen\n", {}, {}},
    // peer: DOSBox 0.74 has no for; DOS 6.22 runs it once for each name.
    {"for %x in (*.P0? extra) do echo [%x]", 0, "[TEST.P01]\n[TEST.P02]\n[extra]\n", {}, {}},
    {"for %x in (TEST.P01 SUB\\*.txt) do type %x", 0, "een\noud\n", {}, {}},
    {"for %x in (*.bak) do del %x", 0, "", {}, {"A.BAK"}},
    {"for x in (a) do echo x", 1, "Syntaxisfout\n", {}, {}},
    // peer: DOSBox ends its batch at a missing label; at the prompt, as in
    // DOS 6.22, goto and shift do nothing.
    {"goto einde", 0, "", {}, {}},
    {"shift", 0, "", {}, {}},

    // Quotes group a name with spaces, as in the later DOS that brought long
    // names; DOS 6.22 knows only 8.3 names. peer: DOSBox refuses md "mijn
    // map" ("Unable to make"), and takes type "LEES.TXT" as LEES.TXT, alike.
    {"md \"mijn map\"", 0, "", {{"mijn map/", ""}}, {}},
    {"copy LEES.TXT \"mijn kopie.txt\"",
     0,
     "LEES.TXT\n1 bestand(en) gekopieerd\n",
     {{"mijn kopie.txt", "regel\n"}},
     {}},
    {"ren TEST.P01 \"deel een.p01\"", 0, "", {{"deel een.p01", "een\n"}}, {"TEST.P01"}},
    {"echo x > \"mijn lijst.txt\"", 0, "", {{"mijn lijst.txt", "x \n"}}, {}},
    {"type \"SUB\\OUD.TXT\" \"LEES.TXT\"", 0, "oud\nregel\n", {}, {}},
    {"dir /b \"/s\"", 1, "Bestand niet gevonden\n", {}, {}},  // a quoted word is a name
    {"echo \"a > b\"", 0, "\"a > b\"\n", {}, {}},
    // "^" and "%%" are ordinary characters at the prompt, as in DOS. peer: alike.
    {"echo ^a 100%%", 0, "^a 100%%\n", {}, {}},

    // copy: joins, devices, /-y.
    // peer: alike (its count says "1 File(s) copied").
    {"copy TEST.P01+TEST.P02 SAMEN.TXT",
     0,
     "TEST.P01\nTEST.P02\n1 bestand(en) gekopieerd\n",
     {{"SAMEN.TXT", "een\ntwee\n"}},
     {}},
    // peer: alike: into the first.
    {"copy TEST.P01+TEST.P02",
     0,
     "TEST.P01\nTEST.P02\n1 bestand(en) gekopieerd\n",
     {{"TEST.P01", "een\ntwee\n"}},
     {}},
    // peer: DOSBox's ALLES.DAT holds TEST.P02 and LEES.TXT only: TEST.P01 is lost.
    {"copy *.P0?+LEES.TXT ALLES.DAT",
     0,
     "TEST.P01\nTEST.P02\nLEES.TXT\n1 bestand(en) gekopieerd\n",
     {{"ALLES.DAT", "een\ntwee\nregel\n"}},
     {}},
    // peer: DOSBox's LEES.TXT ends as "een" twice: its own text is lost
    // (DOS 6.22 warns that the content of the destination is lost). Here it
    // is a file to replace, which without a yes stays.
    {"copy TEST.P01+LEES.TXT LEES.TXT",
     1,
     "Niet overschreven - LEES.TXT\n0 bestand(en) gekopieerd\n",
     {},
     {}},
    // peer: DOSBox (as root) writes over the read-only file.
    {"copy TEST.P01+TEST.P02 RO.TXT",
     1,
     "Toegang geweigerd - RO.TXT\n0 bestand(en) gekopieerd\n",
     {},
     {}},
    // peer: DOSBox says GEEN.TXT is not found but makes X.TXT of TEST.P01
    // alone; here nothing is made of a join that misses a part.
    {"copy TEST.P01+GEEN.TXT X.TXT",
     1,
     "Bestand niet gevonden - GEEN.TXT\n0 bestand(en) gekopieerd\n",
     {},
     {}},
    // peer: DOSBox copies every match onto ALLES.DAT, the last one winning
    // (TEST.P01 is lost); DOS 6.22 joins them. Here it is refused, since
    // that is most often a slip for a directory's name, and "+" joins.
    {"copy TEST.P0? ALLES.DAT",
     1,
     "Meerdere bestanden kunnen niet naar één bestand worden gekopieerd; voeg ze samen met + - "
     "ALLES.DAT\n0 bestand(en) gekopieerd\n",
     {},
     {}},
    // peer: alike: "1 File(s) copied", no file named con or nul.
    {"copy LEES.TXT con", 0, "LEES.TXT\nregel\n1 bestand(en) gekopieerd\n", {}, {}},
    {"copy LEES.TXT nul", 0, "LEES.TXT\n1 bestand(en) gekopieerd\n", {}, {}},
    // peer: DOSBox has a printer and copies; there is none here.
    {"copy LEES.TXT prn", 1, "Apparaat niet gereed - prn\n0 bestand(en) gekopieerd\n", {}, {}},
    // peer: DOSBox replaces A.BAK without asking; /-y asks, and without a
    // terminal the file stays. With /y: alike.
    {"copy LEES.TXT A.BAK /-y",
     1,
     "Niet overschreven - A.BAK\n0 bestand(en) gekopieerd\n",
     {},
     {},
     false,
     "copy LEES.TXT A.BAK minus y"},
    {"copy LEES.TXT A.BAK /y",
     0,
     "LEES.TXT\n1 bestand(en) gekopieerd\n",
     {{"A.BAK", "regel\n"}},
     {}},
    // peer: DOSBox deletes nothing and says nothing; DOS 6.22 asks about the
    // directory's files, and no terminal says no.
    {"del SUB", 1, "Niets gewist - SUB\n", {}, {}},

    // ren with wildcards, md and rd of one name.
    // peer: DOSBox renames no pattern ("no wildcards allowed"); DOS 6.22 does.
    {"ren *.TXT *.OUD",
     0,
     "",
     {{"LEES.OUD", "regel\n"}, {"RO.OUD", "ro\n"}},
     {"LEES.TXT", "RO.TXT"}},
    {"ren TEST.P0? *.Q0?",
     0,
     "",
     {{"TEST.Q01", "een\n"}, {"TEST.Q02", "twee\n"}},
     {"TEST.P01", "TEST.P02"}},
    {"ren LEES.TXT ?.*", 0, "", {{"L.TXT", "regel\n"}}, {"LEES.TXT"}},
    // Both would become TEST.P01: the first keeps its name, the second is refused.
    {"ren TEST.P0? TEST.P01", 1, "Bestand bestaat al - TEST.P01\n", {}, {}},
    // peer: DOSBox takes no pattern.
    {"ren GEEN.* *.X", 1, "Bestand niet gevonden - GEEN.*\n", {}, {}},
    // peer: DOSBox makes one directory named X1X2; DOS 6.22 refuses the line.
    {"md X1 X2", 1, "Te veel parameters - X2\n", {}, {}},
    // peer: alike, it removes nothing ("Unable to remove: SUB A.BAK").
    {"rd SUB A.BAK", 1, "Te veel parameters - A.BAK\n", {}, {}},

    // The other internal commands.
    // peer: not comparable, its lines running with echo off ("ECHO is off.").
    {"echo", 0, "ECHO staat aan\n", {}, {}},
    // peer: alike.
    {"echo.", 0, "\n", {}, {}, false, "echo dot"},
    {"echo off", 0, "", {}, {}},
    {"rem niets", 0, "", {}, {}},
    {"type SUB\\OUD.TXT TEST.P02", 0, "oud\ntwee\n", {}, {}},
    {"set KV=waarde", 0, "", {}, {}},
    // peer: DOSBox shows the variable, or says it is not defined.
    {"set KV", 1, "Syntaxisfout\n", {}, {}},
    // peer: DOSBox shows its own version; here the interpreter's.
    {"ver", 0, "\nKARVELON-opdrachtinterpreter versie 1.0\n\n", {}, {}},
    // peer: DOSBox has no vol; DOS 6.22 shows the label and number.
    {"vol", 0, "\n Volume in station C heeft geen naam\n Volumenummer is ", {}, {}, true},
    {"vol d:", 1, "Ongeldige stationsaanduiding\n", {}, {}},
    // peer: DOSBox has no prompt command.
    {"prompt $n$g", 0, "", {}, {}},
    // peer: DOSBox has no date or time command; DOS 6.22 shows them and asks
    // for new ones, which are not set here.
    {"date", 0, "De huidige datum is ", {}, {}, true},
    {"time", 0, "De huidige tijd is ", {}, {}, true},
    {"date 01-01-2000", 1, "De huidige datum is ", {}, {}, true},
    // peer: DOSBox lists its own commands in English.
    {"help", 0, "CALL     Roept een batchbestand aan vanuit een ander.\n", {}, {}, true},
    {"call echo via call", 0, "via call\n", {}, {}},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.line;
}

// The fixture of the table only, so that each row is a test of its own and
// runs alone; the file's other tests are plain tests of the same suite name.
class InterpreterDosCommands : public testing::TestWithParam<Row> {};

TEST_P(InterpreterDosCommands, EachLineAgainstTheFixtureTree) {
    const Row& row = GetParam();
    SCOPED_TRACE(row.line);
    TemporaryDirectory fixture;
    const fs::path& root = fixture.path();
    lay_out(root);
    ProcessOptions options;
    std::string line = row.line;
    if (const std::size_t at = line.find("{dos}"); at != std::string::npos) {
        std::string dos = root.string();
        std::ranges::replace(dos, '/', '\\');
        line.replace(at, 5, dos);
    }
    options.argv = {kInterpreter.string(), "/C " + line};
    options.environment = current_environment();
    options.working_directory = root;
    options.own_session = true;
    ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code(), row.status) << result.output;

    std::string expected = row.output;
    for (std::size_t at = expected.find("{dir}"); at != std::string::npos;
         at = expected.find("{dir}")) {
        expected.replace(at, 5, root.string());
    }
    if (row.output_is_prefix) {
        EXPECT_EQ(result.output.substr(0, expected.size()), expected);
    } else {
        EXPECT_EQ(result.output, expected);
    }

    Tree after = kFixture;
    for (const auto& [path, content] : row.changed) after[path] = content;
    for (const std::string& path : row.gone) after.erase(path);
    EXPECT_EQ(tree_of(root), after);
}

INSTANTIATE_TEST_SUITE_P(Lines, InterpreterDosCommands, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) {
                             return testing_support::row_name(
                                 row.param.name != nullptr ? row.param.name : row.param.line);
                         });

// DIRCMD's switches come before the typed ones, which can take them back.
struct DircmdSwitchesComeFirstCase {
    const char* line;
    const char* output;
};

const DircmdSwitchesComeFirstCase kDircmdSwitchesComeFirstCases[] = {
    {"dir *.p0?", "TEST.P02\nTEST.P01\n"},
    {"dir *.p0? /on", "TEST.P01\nTEST.P02\n"},
    {"dir *.p0? /-b /w /-o", " Map van "},
};

void PrintTo(const DircmdSwitchesComeFirstCase& c, std::ostream* out) {
    *out << c.line;
}

// One test per row, so that one runs alone.
class InterpreterDosCommandsDircmd : public testing::TestWithParam<DircmdSwitchesComeFirstCase> {};

TEST_P(InterpreterDosCommandsDircmd, DircmdSwitchesComeFirst) {
    const DircmdSwitchesComeFirstCase& c = GetParam();
    SCOPED_TRACE(c.line);
    TemporaryDirectory fixture;
    lay_out(fixture.path());
    ProcessOptions options;
    options.argv = {kInterpreter.string(), std::string("/C ") + c.line};
    options.environment = with_variable(current_environment(), "DIRCMD", "/b /o-n");
    options.working_directory = fixture.path();
    options.own_session = true;
    ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    EXPECT_EQ(result.output.substr(0, std::string_view(c.output).size()), c.output);
}

INSTANTIATE_TEST_SUITE_P(Rows, InterpreterDosCommandsDircmd,
                         testing::ValuesIn(kDircmdSwitchesComeFirstCases),
                         [](const testing::TestParamInfo<DircmdSwitchesComeFirstCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kDircmdSwitchesComeFirstCases, row.index,
                                 [](const DircmdSwitchesComeFirstCase& c) { return c.line; });
                         });

// COPYCMD=/Y answers yes for copy, as in DOS 6.22, and /-y still asks;
// without a terminal the asked one stays.
struct Case {
    const char* line;
    int status;
    const char* bak_after;
};

const Case kCases[] = {
    {"copy LEES.TXT A.BAK", 0, "regel\n"},
    {"copy LEES.TXT A.BAK /-y", 1, "weg\n"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.line;
}

// One test per row, so that one runs alone.
class InterpreterDosCommandsCopycmd : public testing::TestWithParam<Case> {};

TEST_P(InterpreterDosCommandsCopycmd, CopycmdPresetsTheAnswerAndSlashMinusYTakesItBack) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.line);
    TemporaryDirectory fixture;
    lay_out(fixture.path());
    ProcessOptions options;
    options.argv = {kInterpreter.string(), std::string("/C ") + c.line};
    options.environment = with_variable(current_environment(), "COPYCMD", "/Y");
    options.working_directory = fixture.path();
    options.own_session = true;
    ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code(), c.status) << result.output;
    EXPECT_EQ(read_file(fixture.path() / "A.BAK"), c.bak_after);
}

INSTANTIATE_TEST_SUITE_P(Rows, InterpreterDosCommandsCopycmd, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.line; });
                         });

}  // namespace
}  // namespace karvelon::process
