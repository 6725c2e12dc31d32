// The interpreter's internal commands, each run as "karvelon-cmd /C line" in
// a fresh directory, checked by what it printed, its exit status and what it
// left in the directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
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
using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

// A path ending in "/" is a directory; any other a file with that content.
struct Entry {
    // Relative to the directory the case runs in, with "/" between its parts even where the
    // command line in the same row uses a backslash.
    std::string path;
    // Not looked at when path ends in "/"; the rows give "" there.
    std::string content;
};

// Makes the entries in the order given, together with the folders they lie in, so a row can name
// "SUB/x" without a "SUB/" entry before it. The root is made too if it is not there yet, which the
// test with the read-only directory relies on.
void lay_out(const fs::path& root, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.path.ends_with('/')) {
            fs::create_directories(root / entry.path);
        } else {
            // For a plain name such as "TEST.P01" the parent is the root itself;
            // create_directories accepts a folder that already exists.
            fs::create_directories((root / entry.path).parent_path());
            write_file(root / entry.path, entry.content);
        }
    }
}

// Passes "/C " and the line as one single argument, so that blanks inside and at the end reach the
// interpreter unchanged: the trailing one in "del TEST.p* " and the two in "echo hallo  wereld".
// An empty line becomes the argument "/C ".
ProcessResult run_line(const fs::path& directory, const std::string& line) {
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + line};
    options.environment = current_environment();
    options.working_directory = directory;
    return run_process(options);
}

// One row of the table: what lies in the directory, the line to run, and what must hold
// afterwards. The rows are filled in by position, and three neighbouring lists take strings or
// entries in braces, so a new field in the middle shifts the meaning of every row below.
struct Case {
    const char* name;
    std::vector<Entry> before;
    std::string line;
    // Compared with "exit status is 0" only; a row does not tell one failing status from another.
    bool succeeds;
    // Each text is searched for in the whole output by itself, so the order of the texts in the
    // list is not checked. Where order matters, as in the columns of dir/w, it has to be one
    // string.
    std::vector<std::string> output_has;  // "{dir}" stands for the directory
    // Searched for literally: "{dir}" is not replaced here.
    std::vector<std::string> output_lacks;
    // Entries beyond these do not fail a row; what must be absent belongs in gone.
    std::vector<Entry> after;       // files with their content, or directories, that must be there
    std::vector<std::string> gone;  // paths that must not be there (compared exactly in case)
};

// The contents count as well as the names: 3 + 3 + 6 bytes give the "3 bestand(en)" and "12 bytes"
// in the first row. One name is in lower case, so that a pattern such as "*.P0?" has to match in
// either case.
const Entry kParts[] = {{"TEST.P01", "one"}, {"test.p02", "two"}, {"TEST.7PL", "single"}};

// Puts the three part files first and the row's own entries after them. It runs while kCases is
// being initialised and reads kParts, so kParts must stay defined above that table: within one
// source file such objects are initialised from top to bottom.
std::vector<Entry> parts_and(std::vector<Entry> more) {
    std::vector<Entry> entries(std::begin(kParts), std::end(kParts));
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// In the wide listing each name fills 16 characters, five to a line: "[.]" takes 13 blanks after
// it, "[SUB]" takes 11, and the sixth name, test.p02, starts a new line. Rows that expect a
// refusal also list what must have survived it, so a command that complains but still does half
// the work fails. Rows on upper and lower case use after and gone together: "rename a.txt A.TXT"
// needs A.TXT to be there and a.txt to be absent.
const Case kCases[] = {
    {"dir/w lists in columns with directories in brackets",
     parts_and({{"SUB/", ""}}),
     "dir/w",
     true,
     {" Map van {dir}\n\n",
      "[.]             [..]            [SUB]           TEST.7PL        TEST.P01\ntest.p02\n",
      "        3 bestand(en)             12 bytes\n", " bytes vrij\n"},
     {},
     {},
     {}},
    {"DIR /W in capitals is the same command",
     parts_and({}),
     "DIR /W",
     true,
     {"TEST.P01        test.p02"},
     {},
     {},
     {}},
    {"dir alone lists one entry a line",
     parts_and({{"SUB/", ""}}),
     "dir",
     true,
     {"<DIR>          SUB\n", "             3 TEST.P01\n"},
     {"[SUB]"},
     {},
     {}},
    {"dir with a pattern lists only what matches in any case",
     parts_and({}),
     "dir *.P0?",
     true,
     {"TEST.P01", "test.p02", "        2 bestand(en)"},
     {"TEST.7PL", "<DIR>"},
     {},
     {}},
    {"dir of a pattern without match",
     parts_and({}),
     "dir *.zip",
     false,
     {"Bestand niet gevonden"},
     {},
     {},
     {}},
    {"dir with an unknown switch",
     {},
     "dir /x",
     false,
     {"Ongeldige parameter - /X"},
     {" Map van"},
     {},
     {}},
    {"md makes the directory as typed", {}, "md TEST", true, {}, {}, {{"TEST/", ""}}, {"test"}},
    {"mkdir makes the directory", {}, "mkdir a", true, {}, {}, {{"a/", ""}}, {}},
    // DOS makes one directory a command; the second name is refused.
    {"md of two names makes neither",
     {},
     "md a B",
     false,
     {"Te veel parameters - B"},
     {},
     {},
     {"a", "B"}},
    {"rd of two names removes neither",
     {{"a/", ""}, {"B/", ""}},
     "rd a B",
     false,
     {"Te veel parameters - B"},
     {},
     {{"a/", ""}, {"B/", ""}},
     {}},
    {"md of a directory there in another case",
     {{"TEST/", ""}},
     "md test",
     false,
     {"Map bestaat al - test"},
     {},
     {{"TEST/", ""}},
     {"test"}},
    {"md inside a missing directory", {}, "md NO\\SUB", false, {"Ongeldige map"}, {}, {}, {"NO"}},
    {"rd removes an empty directory in any case",
     {{"SUB/", ""}},
     "rd sub",
     true,
     {},
     {},
     {},
     {"SUB"}},
    {"rd refuses a directory that is not empty",
     {{"SUB/x", "x"}},
     "rmdir SUB",
     false,
     {"Map is niet leeg"},
     {},
     {{"SUB/x", "x"}},
     {}},
    {"rd of a missing directory", {}, "rd SUB", false, {"Ongeldige map - SUB"}, {}, {}, {}},
    {"copy of a pattern into a directory, the pattern in any case",
     parts_and({{"TEST/", ""}}),
     "copy test.P* TEST",
     true,
     {"TEST.P01\n", "test.p02\n", "2 bestand(en) gekopieerd\n"},
     {"TEST.7PL"},
     {{"TEST/TEST.P01", "one"}, {"TEST/test.p02", "two"}, {"TEST.P01", "one"}},
     {"TEST/TEST.7PL"}},
    {"copy finds a file and a directory in another case",
     {{"7PLUS.EXE", "prog"}, {"b/", ""}},
     "copy 7plus.exe B",
     true,
     {"7PLUS.EXE\n1 bestand(en) gekopieerd\n"},
     {},
     {{"b/7PLUS.EXE", "prog"}},
     {"B"}},
    {"copy onto a new file name",
     {{"a.txt", "data"}},
     "copy a.txt b.txt",
     true,
     {"1 bestand(en) gekopieerd"},
     {},
     {{"b.txt", "data"}, {"a.txt", "data"}},
     {}},
    {"copy with /y replaces the target that is there in another case",
     {{"a.txt", "new"}, {"D/A.TXT", "old"}},
     "copy a.txt D /y",
     true,
     {"1 bestand(en) gekopieerd"},
     {},
     {{"D/A.TXT", "new"}},
     {"D/a.txt"}},
    {"copy of a directory copies the files in it",
     {{"SRC/x", "1"}, {"SRC/y", "2"}, {"SRC/SUB/", ""}, {"DST/", ""}},
     "copy SRC DST",
     true,
     {"SRC\\x\n", "2 bestand(en) gekopieerd"},
     {},
     {{"DST/x", "1"}, {"DST/y", "2"}},
     {"DST/SUB"}},
    {"copy refuses several files onto one",
     {{"a.txt", "a"}, {"b.txt", "b"}, {"all.txt", "keep"}},
     "copy *.txt all.txt",
     false,
     {"Meerdere bestanden", "0 bestand(en) gekopieerd"},
     {},
     {{"all.txt", "keep"}},
     {}},
    {"copy of a missing file",
     {},
     "copy nothing.txt x",
     false,
     {"Bestand niet gevonden - nothing.txt", "0 bestand(en) gekopieerd"},
     {},
     {},
     {"x"}},
    {"copy into a missing directory",
     {{"a.txt", "a"}},
     "copy a.txt NO\\b.txt",
     false,
     {"Ongeldige map"},
     {},
     {},
     {"NO"}},
    {"del of a pattern with a trailing space, in any case",
     parts_and({}),
     "del TEST.p* ",
     true,
     {},
     {},
     {{"TEST.7PL", "single"}},
     {"TEST.P01", "test.p02"}},
    {"erase deletes each name",
     parts_and({}),
     "erase test.7pl TEST.P01",
     true,
     {},
     {},
     {{"test.p02", "two"}},
     {"TEST.7PL", "TEST.P01"}},
    {"del with no match",
     parts_and({}),
     "del *.zip",
     false,
     {"Bestand niet gevonden - *.zip"},
     {},
     {{"TEST.P01", "one"}},
     {}},
    // As in DOS, a directory's name means its files, which are asked about:
    // without a terminal nothing goes, and the directory itself never does.
    {"del of a directory asks for its files",
     {{"SUB/x", "x"}},
     "del SUB",
     false,
     {"Niets gewist - SUB"},
     {},
     {{"SUB/x", "x"}},
     {}},
    {"del goes on after a name it cannot find",
     {{"a.txt", "a"}},
     "del nothing a.txt",
     false,
     {"Bestand niet gevonden - nothing"},
     {},
     {},
     {"a.txt"}},
    {"ren gives a new name",
     {{"a.txt", "a"}},
     "ren A.TXT b.txt",
     true,
     {},
     {},
     {{"b.txt", "a"}},
     {"a.txt"}},
    {"ren may change the case only",
     {{"a.txt", "a"}},
     "rename a.txt A.TXT",
     true,
     {},
     {},
     {{"A.TXT", "a"}},
     {"a.txt"}},
    {"ren never replaces another file",
     {{"a.txt", "a"}, {"B.TXT", "b"}},
     "ren a.txt b.txt",
     false,
     {"Bestand bestaat al"},
     {},
     {{"a.txt", "a"}, {"B.TXT", "b"}},
     {"b.txt"}},
    {"ren takes no path in the new name",
     {{"a.txt", "a"}, {"SUB/", ""}},
     "ren A.TXT SUB\\B.TXT",
     false,
     {"Ongeldige parameter - SUB\\B.TXT"},
     {},
     {{"a.txt", "a"}},
     {"SUB/B.TXT"}},
    {"ren of a missing file", {}, "ren a b", false, {"Bestand niet gevonden - a"}, {}, {}, {"b"}},
    {"type shows the file as it is",
     {{"Notes.txt", "regel 1\nregel 2\n"}},
     "type notes.TXT",
     true,
     {"regel 1\nregel 2\n"},
     {},
     {},
     {}},
    {"type of a missing file",
     {},
     "type none.txt",
     false,
     {"Bestand niet gevonden - none.txt"},
     {},
     {},
     {}},
    {"echo shows the rest of the line",
     {},
     "echo hallo  wereld",
     true,
     {"hallo  wereld\n"},
     {},
     {},
     {}},
    {"echo. shows an empty line", {}, "echo.", true, {}, {"ECHO"}, {}, {}},
    {"echo alone", {}, "echo", true, {"ECHO staat aan"}, {}, {}, {}},
    {"cd alone shows the directory", {}, "cd", true, {"{dir}\n"}, {}, {}, {}},
    {"chdir to a missing directory",
     {},
     "chdir nowhere",
     false,
     {"Ongeldige map - nowhere"},
     {},
     {},
     {}},
    {"exit", {}, "exit", true, {}, {}, {}, {}},
    {"an empty line", {}, "", true, {}, {}, {}, {}},
    {"a missing program",
     {},
     "no-such-program-here x",
     false,
     {"Ongeldige opdracht of bestandsnaam - no-such-program-here"},
     {},
     {},
     {}},
};

// Replaces each "{dir}", five characters long, by the directory's path, since the temporary
// directory is known only when the test runs. The search starts again from the front after each
// replacement, so the path must not contain "{dir}" itself or the loop would not end.
std::string with_directory(std::string text, const std::string& directory) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, directory);
    return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The fixture of the table only: the file's other tests are plain tests of
// the same suite name, which the instantiation's prefix keeps apart.
class InterpreterCommands : public testing::TestWithParam<Case> {};

// Each row gets its own directory, laid out, used for one command and then inspected, so no row
// depends on what another left behind. Apart from the check that the process exited, the checks
// are EXPECTs, so one run shows everything that is wrong with a row.
TEST_P(InterpreterCommands, EachCommandLine) {
    const Case& c = GetParam();
    // The brackets make a trailing blank or an empty line visible in the failure message.
    SCOPED_TRACE(std::string(c.name) + ": [" + c.line + "]");
    TemporaryDirectory directory;
    lay_out(directory.path(), c.before);
    ProcessResult result = run_line(directory.path(), c.line);
    // Stops here because the exit status compared next has a meaning only for a process that ended
    // by itself.
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
    for (const std::string& wanted : c.output_has) {
        // The search uses the real path, while the message below prints the text as it stands in
        // the table.
        EXPECT_NE(result.output.find(with_directory(wanted, directory.path().string())),
                  std::string::npos)
            << "missing [" << wanted << "] in:\n"
            << result.output;
    }
    for (const std::string& unwanted : c.output_lacks) {
        EXPECT_EQ(result.output.find(unwanted), std::string::npos)
            << "unexpected [" << unwanted << "] in:\n"
            << result.output;
    }
    for (const Entry& entry : c.after) {
        fs::path path = directory.path() / entry.path;
        // The same convention as in lay_out: "a/" asks only that the folder exists, "a.txt" also
        // that its content is equal.
        if (entry.path.ends_with('/')) {
            EXPECT_TRUE(fs::is_directory(path)) << entry.path;
        } else {
            EXPECT_EQ(read_file(path), entry.content) << entry.path;
        }
    }
    for (const std::string& gone : c.gone) {
        fs::path path = directory.path() / gone;
        // The name is compared with a listing of its parent folder rather than asked for with
        // fs::exists, which on a file system that ignores case would find TEST when asked for
        // test.
        std::vector<std::string> names = names_in(path.parent_path());
        EXPECT_EQ(std::find(names.begin(), names.end(), path.filename().string()), names.end())
            << gone;
    }
    // Nothing half-made stays behind, whatever the command did.
    for (const auto& entry : fs::recursive_directory_iterator(directory.path())) {
        // Holds for every row, also those where copy is refused halfway. Only the last part of
        // each path is tested, so the name of the temporary directory plays no part.
        EXPECT_EQ(entry.path().filename().string().find(".karvelon-copy"), std::string::npos)
            << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, InterpreterCommands, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and wants them distinct, while the table's names are prose;
                             // two rows must therefore still differ after row_name.
                             return testing_support::row_name(row.param.name);
                         });

// A file that cannot be deleted is reported and the command fails, also
// among others of a pattern. Root may delete in any directory, so as root
// the interpreter runs in a user namespace of its own, where the directory's
// bits bind it too.
TEST(InterpreterCommands, DelFailsWhereTheDirectoryMayNotChange) {
    // Stays empty for an ordinary user, so that the command below then starts with the interpreter
    // itself.
    std::vector<std::string> prefix;
    if (::geteuid() == 0) {
        // The "--" ends unshare's own options; what follows is the program to run and its
        // arguments.
        prefix = {"/usr/bin/unshare", "--user", "--"};
        // Some kernels and containers forbid user namespaces. Trying it with /bin/true first keeps
        // such a refusal apart from a failing del, which would also end with a status other than
        // 0.
        ProcessOptions probe;
        probe.argv = {prefix[0], prefix[1], prefix[2], "/bin/true"};
        probe.environment = current_environment();
        const ProcessResult probed = run_process(probe);
        if (!probed.exited() || probed.exit_code() != 0)
            GTEST_SKIP() << "root, and no user namespace to run the interpreter in: "
                         << probed.output;
    }
    // The same refusal by exact name and by a pattern that matches both files.
    for (const char* line : {"del a.txt", "del *.txt"}) {
        SCOPED_TRACE(line);
        TemporaryDirectory directory;
        // A folder below the temporary one, so that only this folder loses its write bit.
        const fs::path dir = directory.path() / "vast";
        // Must come before the permissions change, after which an ordinary user could not create
        // the files either.
        lay_out(dir, {{"a.txt", "a"}, {"b.txt", "b"}});
        // Reading lets "*.txt" be matched and execute lets the folder be entered; the missing
        // write bit is what stops the deletion, since removing a name changes the directory and
        // not the file.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        ProcessOptions options;
        options.argv = prefix;
        // For root this gives unshare, --user, --, the interpreter and "/C del a.txt"; for others
        // only the last two.
        options.argv.insert(options.argv.end(), {kInterpreter.string(), std::string("/C ") + line});
        options.environment = current_environment();
        options.working_directory = dir;
        const ProcessResult result = run_process(options);
        // Restored before the first ASSERT, which would leave the function at once; with the write
        // bit still off, an ordinary user could not clear the temporary directory away.
        fs::permissions(dir, fs::perms::owner_all);
        ASSERT_TRUE(result.exited()) << result.output;
        // The exact status here, where the table tells only zero from nonzero.
        EXPECT_EQ(result.exit_code(), 1) << result.output;
        EXPECT_NE(result.output.find("Toegang geweigerd - a.txt"), std::string::npos)
            << result.output;
        EXPECT_EQ(read_file(dir / "a.txt"), "a");
    }
}

// Unlike run_line, this gives the switch, the command and its parameter as separate arguments, as
// a shell would pass them. The folder A appears only if the interpreter puts "md" and "A" together
// again; the lower-case "/c" shows that the switch works in either case.
TEST(InterpreterCommands, ArgumentsAreJoinedIntoOneCommandTail) {
    TemporaryDirectory directory;
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/c", "md", "A"};
    options.environment = current_environment();
    options.working_directory = directory.path();
    ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited());
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    EXPECT_TRUE(fs::is_directory(directory.path() / "A"));

    // Any environment and directory set above still apply, as only argv is replaced. "/K" is
    // answered with the usage text and a failing status instead of running dir.
    options.argv = {kInterpreter.string(), "/K", "dir"};
    result = run_process(options);
    ASSERT_TRUE(result.exited());
    EXPECT_NE(result.exit_code(), 0);
    EXPECT_NE(result.output.find("Gebruik: karvelon-cmd"), std::string::npos) << result.output;
}

// The root has no "." and "..", in either form of the listing; any other
// directory lists both first.
TEST(InterpreterCommands, DotEntriesAreListedOutsideTheRootOnly) {
    // How the two entries look in one form of the listing. The brackets or the line end are part
    // of the text: a bare "." would also be found in ".." and in ordinary file names.
    struct Listing {
        const char* line;
        std::string dot;
        std::string dot_dot;
    };
    const Listing listings[] = {
        {"dir/w", "[.]", "[..]"},
        {"dir", "<DIR>          .\n", "<DIR>          ..\n"},
    };
    // One empty directory serves both lines, because dir changes nothing in it.
    TemporaryDirectory directory;
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.line);
        // This lists the real root of the machine the test runs on, so only the heading and the
        // two dot entries are checked, not the other names.
        const ProcessResult root = run_line("/", listing.line);
        ASSERT_TRUE(root.exited()) << root.output;
        // The line end directly after "/" makes sure that the root was listed and not some folder
        // below it.
        EXPECT_NE(root.output.find("Map van /\n"), std::string::npos) << root.output;
        EXPECT_EQ(root.output.find(listing.dot), std::string::npos) << root.output;
        EXPECT_EQ(root.output.find(listing.dot_dot), std::string::npos) << root.output;
        // The directory is empty, so the dot entries must appear even when there is nothing else
        // to list.
        const ProcessResult below = run_line(directory.path(), listing.line);
        ASSERT_TRUE(below.exited()) << below.output;
        EXPECT_NE(below.output.find(listing.dot), std::string::npos) << below.output;
        EXPECT_NE(below.output.find(listing.dot_dot), std::string::npos) << below.output;
    }
}

}  // namespace
}  // namespace karvelon::process
