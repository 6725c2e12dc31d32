// The operator's slips against the interpreter: each a real "karvelon-cmd /C"
// line without a terminal, in a fixture directory whose whole tree (every
// path, what it is and what it holds) is compared afterwards with what must
// be there, so that a lost, replaced or half-made file shows.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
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

// A tree as a map from relative path to what is there: "dir", "link:TARGET",
// "fifo", "socket", "file:CONTENT", or "ro:CONTENT" for a file without its
// owner's write bit (DOS's read-only).
using Tree = std::map<std::string, std::string>;

// Returns void because the ASSERT macros need that. A failed one leaves only this function, not
// the test; the snapshot taken after lay_out then shows that the socket is not there.
void make_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the path and its closing zero both fit in sun_path. The address was
    // zeroed above and strncpy stops one byte short, so the last byte stays zero.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind is what makes the entry in the file system. It stays there after the descriptor is
    // closed, so no process has to keep listening.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

void lay_out(const fs::path& root, const Tree& tree) {
    for (const auto& [relative, what] : tree) {
        fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        if (what == "dir") {
            fs::create_directories(path);
        } else if (what.starts_with("link:")) {
            fs::create_symlink(what.substr(5), path);
        } else if (what == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        } else if (what == "socket") {
            make_socket(path);
        } else if (what.starts_with("ro:")) {
            write_file(path, what.substr(3));
            fs::permissions(path,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        } else {
            ASSERT_TRUE(what.starts_with("file:")) << what;
            write_file(path, what.substr(5));
        }
    }
}

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        // Lexically: relative() would follow a link to what it names.
        std::string relative = it->path().lexically_relative(root).string();
        fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            tree[relative] = "link:" + fs::read_symlink(it->path()).string();
        } else if (fs::is_directory(status)) {
            tree[relative] = "dir";
        } else if (fs::is_fifo(status)) {
            tree[relative] = "fifo";
        } else if (fs::is_socket(status)) {
            tree[relative] = "socket";
        } else if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
            tree[relative] = "ro:" + read_file(it->path());
        } else {
            tree[relative] = "file:" + read_file(it->path());
        }
    }
    return tree;
}

// One line for each path, such as "  data.p01 = file:part one", for the message when two trees
// differ.
std::string describe(const Tree& tree) {
    std::string text;
    for (const auto& [path, what] : tree) {
        text.append("  ").append(path).append(" = ").append(what).append("\n");
    }
    return text;
}

// A received part set, the operator's programs and a file of theirs that
// only a hidden-name slip would reach.
Tree received(Tree more = {}) {
    Tree tree = {{"data.p01", "file:part one"},
                 {"data.p02", "file:part two"},
                 {"7plus.exe", "file:decoder"},
                 {"auto7.exe", "file:auto decoder"},
                 {".profile", "file:my settings"}};
    // merge moves over only the paths that tree does not have yet. A case can add files this way
    // but not replace one of the five above: a "data.p01" in more would be dropped and "part one"
    // kept.
    tree.merge(more);
    return tree;
}

struct Case {
    const char* name;
    Tree before;
    std::string line;
    bool succeeds;
    Tree changes;  // paths added or changed; "" as what: the path must be gone
    std::vector<std::string> output_has;
    std::string input = {};  // standard input, a pipe; none when empty
};

// Takes before by value, so the case itself stays unchanged. For "ren FILE file" the change
// {"FILE", ""} erases the old name and {"file", "file:data"} adds the new one. Erasing a directory
// leaves the paths below it in the map, so each of them needs a change of its own. A file without
// content is "file:", which is not taken for a removal.
Tree after(Tree before, const Tree& changes) {
    for (const auto& [path, what] : changes) {
        if (what.empty()) {
            before.erase(path);
        } else {
            before[path] = what;
        }
    }
    return before;
}

const Case kCases[] = {
    // The base name typed with its extension.
    {"md of the name of a received file",
     received(),
     "md data.p01",
     false,
     {},
     {"Bestand bestaat al - data.p01"}},
    {"a program copied onto a received file is not overwritten without a terminal",
     received(),
     "copy 7plus.exe data.p01",
     false,
     {},
     {"Niet overschreven - data.p01"}},
    // A pipe is no operator: a yes in it is a line of someone's output.
    {"a program copied onto a received file with a yes piped in",
     received(),
     "copy 7plus.exe data.p01",
     false,
     {},
     {"Niet overschreven - data.p01"},
     "j\n"},
    {"the parts copied onto one received file",
     received(),
     "copy data.p01.p* data.p01",
     false,
     {},
     {"Bestand niet gevonden - data.p01.p*"}},
    {"with /y the operator said yes beforehand",
     received(),
     "copy 7plus.exe data.p01 /y",
     true,
     {{"data.p01", "file:decoder"}},
     {"7plus.exe\n1 bestand(en) gekopieerd"}},
    // B is a file.
    {"the parts onto a file named like the set",
     received({{"data", "file:mine"}}),
     "copy data.p* data",
     false,
     {},
     {"Meerdere bestanden"}},
    {"one part onto a file named like the set",
     received({{"data", "file:mine"}}),
     "copy data.p01 data",
     false,
     {},
     {"Niet overschreven - data"}},
    // A "/" inside a typed name is the name's, never a switch, and no DOS
    // name holds one: refused before anything is done.
    {"a switch glued inside the target's name",
     received({{"notes.txt", "file:my notes"}}),
     "copy 7plus.exe notes.txt/y",
     false,
     {},
     {"Ongeldige naam - notes.txt/y"}},
    {"a Linux path as the target",
     received({{"a", "dir"}}),
     "copy 7plus.exe a/b",
     false,
     {},
     {"Ongeldige naam - a/b"}},
    {"md of a Linux path", received({{"a", "dir"}}), "md a/b", false, {}, {"Ongeldige naam - a/b"}},
    {"del with a slash inside the name",
     received(),
     "del data.p01/y",
     false,
     {},
     {"Ongeldige naam - data.p01/y"}},
    {"a switch glued to the command word is a switch",
     received(),
     "copy/y 7plus.exe data.p01",
     true,
     {{"data.p01", "file:decoder"}},
     {"1 bestand(en) gekopieerd"}},
    // A read-only file is neither deleted nor replaced, as in DOS; it can be
    // renamed.
    {"del of a read-only file",
     received({{"notes.txt", "ro:my notes"}}),
     "del notes.txt",
     false,
     {},
     {"Toegang geweigerd - notes.txt"}},
    {"del of parts, one of them read-only",
     received({{"data.p03", "ro:part three"}}),
     "del data.p*",
     false,
     {{"data.p01", ""}, {"data.p02", ""}},
     {"Toegang geweigerd - data.p03"}},
    {"copy onto a read-only file with /y",
     received({{"notes.txt", "ro:my notes"}}),
     "copy 7plus.exe notes.txt /y",
     false,
     {},
     {"Toegang geweigerd - 7plus.exe", "0 bestand(en) gekopieerd"}},
    {"copy into a directory onto a read-only file with /y",
     received({{"B", "dir"}, {"B/7plus.exe", "ro:B's own"}}),
     "copy 7plus.exe B /y",
     false,
     {},
     {"Toegang geweigerd - 7plus.exe"}},
    {"ren of a read-only file",
     received({{"notes.txt", "ro:my notes"}}),
     "ren notes.txt kept.txt",
     true,
     {{"notes.txt", ""}, {"kept.txt", "ro:my notes"}},
     {}},
    // Names with wildcards are never made.
    {"md of a star", received(), "md *", false, {}, {"Ongeldige naam - *"}},
    {"md of a question mark", received(), "md a?", false, {}, {"Ongeldige naam - a?"}},
    {"md of a question mark among good names: one name a command, none made",
     received(),
     "md A a? B",
     false,
     {},
     {"Te veel parameters - a?"}},
    {"copy onto a name with a wildcard",
     received(),
     "copy 7plus.exe 7plus.ex?",
     false,
     {},
     {"Ongeldige naam - 7plus.ex?"}},
    {"copy into a directory with a wildcard target",
     received({{"B", "dir"}}),
     "copy data.p* B\\*.bak",
     false,
     {},
     {"Ongeldige naam - B\\*.bak"}},
    // The new name is a pattern, as in DOS: "*" keeps the old extension, so
    // nothing changes and no name with a wildcard is made.
    {"ren onto a name with a wildcard", received(), "ren data.p01 data.*", true, {}, {}},
    {"ren by patterns never replaces a file",
     received(),
     "ren data.p0? data.p01",
     false,
     {},
     {"Bestand bestaat al - data.p01"}},
    // Two parts whose names differ in case only.
    {"case twins into one directory: the second is refused",
     {{"TEST.P01", "file:upper"}, {"test.p01", "file:lower"}, {"TEST", "dir"}},
     "copy TEST.p* TEST",
     false,
     {{"TEST/TEST.P01", "file:upper"}},
     {"TEST.P01\n", "Zelfde doelbestand als een eerder bestand - test.p01",
      "1 bestand(en) gekopieerd"}},
    {"case twins with /y are refused all the same",
     {{"TEST.P01", "file:upper"}, {"test.p01", "file:lower"}, {"TEST", "dir"}},
     "copy TEST.p* TEST /y",
     false,
     {{"TEST/TEST.P01", "file:upper"}},
     {"Zelfde doelbestand als een eerder bestand - test.p01"}},
    {"a part already in the directory in another case is asked about",
     {{"TEST.P01", "file:new"}, {"TEST", "dir"}, {"TEST/test.p01", "file:old"}},
     "copy TEST.P01 TEST",
     false,
     {},
     {"Niet overschreven - TEST\\test.p01"}},
    // Hidden names.
    {"an empty base name's delete matches no dot file",
     received(),
     "del .p* ",
     false,
     {},
     {"Bestand niet gevonden - .p*"}},
    {"an empty base name's copy matches no dot file",
     received({{"B", "dir"}}),
     "copy .p* B",
     false,
     {},
     {"Bestand niet gevonden - .p*"}},
    {"copy of everything leaves hidden files",
     received({{"B", "dir"}}),
     "copy *.* B",
     true,
     {{"B/data.p01", "file:part one"},
      {"B/data.p02", "file:part two"},
      {"B/7plus.exe", "file:decoder"},
      {"B/auto7.exe", "file:auto decoder"}},
     {"4 bestand(en) gekopieerd"}},
    {"a hidden file named exactly is copied",
     received({{"B", "dir"}}),
     "copy .PROFILE B",
     true,
     {{"B/.profile", "file:my settings"}},
     {"1 bestand(en) gekopieerd"}},
    {"a hidden file named exactly is deleted",
     received(),
     "del .profile",
     true,
     {{".profile", ""}},
     {}},
    {"a pattern deletes visible files only",
     received(),
     "del *.p0?",
     true,
     {{"data.p01", ""}, {"data.p02", ""}},
     {}},
    // Deleting every file is asked about; without a terminal nothing goes.
    {"del *.*", received(), "del *.*", false, {}, {"Niets gewist - *.*"}},
    {"del *", received(), "del *", false, {}, {"Niets gewist - *"}},
    {"del *.* with a yes piped in",
     received(),
     "del *.*",
     false,
     {},
     {"Niets gewist - *.*"},
     "j\n"},
    {"del ?*.* in a subdirectory",
     received({{"SUB", "dir"}, {"SUB/x", "file:x"}}),
     "del SUB\\?*.*",
     false,
     {},
     {"Niets gewist - SUB\\?*.*"}},
    // ".." is taken by name, as cd takes it, not through where a link leads.
    {"md through a link and back",
     {{"far", "dir"}, {"far/target", "dir"}, {"LINK", "link:far/target"}},
     "md LINK\\..\\B",
     true,
     {{"B", "dir"}},
     {}},
    {"copy through a link and back",
     {{"far", "dir"},
      {"far/target", "dir"},
      {"LINK", "link:far/target"},
      {"B", "dir"},
      {"x", "file:x"}},
     "copy x LINK\\..\\B",
     true,
     {{"B/x", "file:x"}},
     {}},
    // ren compares names, not what they lead to.
    {"a link renamed onto its own target",
     {{"FILE", "file:data"}, {"LINK", "link:FILE"}},
     "ren LINK FILE",
     false,
     {},
     {"Bestand bestaat al - FILE"}},
    {"a link renamed onto its target in another case",
     {{"FILE", "file:data"}, {"LINK", "link:FILE"}},
     "ren link file",
     false,
     {},
     {"Bestand bestaat al - file"}},
    {"a change of case only is still allowed",
     {{"FILE", "file:data"}},
     "ren FILE file",
     true,
     {{"FILE", ""}, {"file", "file:data"}},
     {}},
    // What is no regular file is skipped, never opened.
    {"a FIFO among the parts",
     received({{"data.pipe", "fifo"}, {"B", "dir"}}),
     "copy data.p* B",
     false,
     {{"B/data.p01", "file:part one"}, {"B/data.p02", "file:part two"}},
     {"Geen gewoon bestand, overgeslagen - data.pipe", "2 bestand(en) gekopieerd"}},
    {"a FIFO named as the source",
     received({{"data.pipe", "fifo"}}),
     "copy data.pipe x",
     false,
     {},
     {"Geen gewoon bestand, overgeslagen - data.pipe", "0 bestand(en) gekopieerd"}},
    {"a socket among the parts",
     received({{"data.psock", "socket"}, {"B", "dir"}}),
     "copy data.p* B",
     false,
     {{"B/data.p01", "file:part one"}, {"B/data.p02", "file:part two"}},
     {"Geen gewoon bestand, overgeslagen - data.psock"}},
    {"a device named as the source",
     received({{"null.p03", "link:/dev/null"}, {"B", "dir"}}),
     "copy null.p03 B",
     false,
     {},
     {"Geen gewoon bestand, overgeslagen - null.p03"}},
    {"a link that leads nowhere",
     received({{"gone.p03", "link:nowhere"}, {"B", "dir"}}),
     "copy gone.p03 B",
     false,
     {},
     {"Geen gewoon bestand, overgeslagen - gone.p03"}},
    {"type of a FIFO",
     received({{"data.pipe", "fifo"}}),
     "type data.pipe data.p01",
     false,
     {},
     {"Geen gewoon bestand, overgeslagen - data.pipe", "part one"}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The fixture of the table only: the file's other tests are plain tests of
// the same suite name, which the instantiation's prefix keeps apart.
class InterpreterSafety : public testing::TestWithParam<Case> {};

TEST_P(InterpreterSafety, EachSlipLeavesTheTreeAsItMustBe) {
    const Case& c = GetParam();
    SCOPED_TRACE(std::string(c.name) + ": [" + c.line + "]");
    TemporaryDirectory directory;
    lay_out(directory.path(), c.before);
    ASSERT_EQ(snapshot(directory.path()), c.before);
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + c.line};
    options.environment = current_environment();
    options.working_directory = directory.path();
    options.input = c.input;
    ProcessResult result = run_process(options);
    ASSERT_FALSE(result.timed_out) << result.output;
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
    Tree wanted = after(c.before, c.changes);
    Tree found = snapshot(directory.path());
    EXPECT_EQ(found, wanted) << "found:\n" << describe(found) << "wanted:\n" << describe(wanted);
    for (const std::string& text : c.output_has) {
        EXPECT_NE(result.output.find(text), std::string::npos) << "missing [" << text << "] in:\n"
                                                               << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Slips, InterpreterSafety, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return testing_support::row_name(row.param.name);
                         });

// Names that hold control bytes or escape sequences reach the terminal as
// "?": no byte of them that a terminal would obey is printed.
const std::string kEvil =
    "x\x1b]0;pwned\a\x1b[2J\x9b"
    "31m\n.p01";
// Each of its 19 bytes from the ESC to the newline shows as one "?".
const std::string kShown = "x" + std::string(19, '?') + ".p01";

struct Line {
    std::string line;
    std::string shown;
};

const Line kLines[] = {
    {"dir/w", kShown}, {"dir", kShown},      {"copy x* B", kShown + "\n1 bestand(en) gekopieerd"},
    {"del x*.* ", ""}, {"ren x*.p01 y", ""}, {"cd x*", ""},
};

void PrintTo(const Line& l, std::ostream* out) {
    *out << l.line;
}

// One test per line, so that one runs alone.
class InterpreterSafetyShownNames : public testing::TestWithParam<Line> {};

TEST_P(InterpreterSafetyShownNames, NamesAreShownWithoutTheirControlBytes) {
    const Line& l = GetParam();
    SCOPED_TRACE(l.line);
    TemporaryDirectory directory;
    write_file(directory.path() / kEvil, "evil");
    fs::create_directories(directory.path() / "B");
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + l.line};
    options.environment = current_environment();
    options.working_directory = directory.path();
    ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited()) << result.output;
    for (unsigned char byte : result.output) {
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f && byte < 0x80))
            << "byte " << static_cast<int>(byte) << " in:\n"
            << result.output;
    }
    EXPECT_NE(result.output.find(l.shown), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Lines, InterpreterSafetyShownNames, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<Line>& row) {
                             return karvelon::testing_support::row_name(row.param.line);
                         });

}  // namespace
}  // namespace karvelon::process
