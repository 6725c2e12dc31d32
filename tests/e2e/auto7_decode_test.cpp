// auto7 as the dialogue runs it: in the directory that holds the set, with no
// terminal (a session of its own) and no standard input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::testing_support::write_file;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
// 2000-03-20 12:00:00, the time every fixture carries, read as UTC.
constexpr std::time_t kFixtureTime = 953553600;

using karvelon::testing_support::read_file;

// The cast to unsigned char is needed because toupper is undefined for a negative char. Used on
// file names and extensions, not on file contents.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only a line that ends in a line feed is returned: text after the last one is dropped, and a
// carriage return stays on its line. "a\r\nb" gives the single line "a\r".
std::vector<std::string> split_lf(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            lines.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// Puts a line feed after each line, so it undoes split_lf exactly when the text was empty or ended
// in a line feed.
std::string join_lf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// A control line's checks, written here from the format so that the test
// does not lean on the decoder it tests.
void seal(std::string& line) {
    // Maps a base-216 digit to its printable byte by listing the permitted bytes in order: 9 + 84
    // + 17 + 1 + 105 = 216 of them. Digit 8 is 0x29 and digit 9 is 0x2B, as 0x2A is left out. A
    // digit of 216 or more makes at() throw.
    auto digit_byte = [](unsigned d) {
        std::vector<unsigned char> bytes;
        for (unsigned b = 0; b < 256; ++b)
            if ((b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) || (b >= 0x80 && b <= 0x90) ||
                b == 0x92 || (b >= 0x94 && b <= 0xFC))
                bytes.push_back(static_cast<unsigned char>(b));
        return static_cast<char>(bytes.at(d));
    };
    // A 16-bit CRC with polynomial 0x1021 that starts at zero. Each step folds the high byte
    // through eight shifts, moves the low byte up and lets the next byte in at the bottom, so the
    // first two bytes merely fill the register: "AB" gives 0x4142. It takes any iterator pair
    // because the second check runs backwards.
    auto crc = [](auto begin, auto end) {
        unsigned r = 0;
        for (auto it = begin; it != end; ++it) {
            unsigned t = (r >> 8) << 8;
            for (int i = 0; i < 8; ++i) t = (t & 0x8000) ? ((t << 1) ^ 0x1021) : (t << 1);
            // t may have grown past 16 bits in the shifts, so it is masked here. The cast keeps a
            // byte of 0x80 or more from being sign-extended into the high half.
            r = ((t & 0xFFFF) ^ (((r & 0xFF) << 8) | static_cast<unsigned char>(*it))) & 0xFFFF;
        }
        return r;
    };
    // The line is brought to exactly 69 bytes: 66 of content and three of checks. Anything beyond
    // is cut off, and whatever stood in the last three places is overwritten below.
    line.resize(69);
    // The first check covers bytes 0 to 65 and is reduced to one digit. It must be in place before
    // the second is computed, since that one covers it too.
    line[66] = digit_byte(crc(line.begin(), line.begin() + 66) % 216);
    // Runs from byte 66 back to byte 0, as rbegin() + 2 skips the two bytes still to be written.
    // Keeping 15 bits limits the value to 32767, so the quotient by 216 is at most 151 and fits
    // one digit.
    unsigned check2 = crc(line.rbegin() + 2, line.rend()) & 0x7FFF;
    // The low digit comes first: a check of 1000 is written as digit 136, then digit 4, since 4 *
    // 216 + 136 = 1000.
    line[67] = digit_byte(check2 % 216);
    line[68] = digit_byte(check2 / 216);
}

// Builds a long-name line with valid checks, so that auto7 has only the name itself to object to.
// The name is padded with slashes to 62 bytes including the leading one, then four marker bytes
// bring it to the 66 that seal covers. A name over 61 bytes would be cut short.
std::string long_name_line(const std::string& name) {
    std::string line = "/" + name;
    line.resize(62, '/');
    line += "\xB0\xB1\xB2*";
    seal(line);
    return line;
}

using TempDir = karvelon::testing_support::TemporaryDirectory;

// The statuses these tests expect are 0 for a decoded file, 1 when there is no single set to work
// on, 2 for a set or correction that is refused, 3 when lines are missing and 4 when an existing
// file is kept.
struct RunResult {
    int status = -1;  // exit status; -1 when it did not end by itself
    std::string output;
};

// Runs auto7 in dir in a session of its own, so that it has no terminal.
RunResult run_auto7(const fs::path& dir, const std::vector<std::string>& arguments = {}) {
    karvelon::process::ProcessOptions options;
    options.argv = {kAuto7.string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    // The environment is spelled out, so the tester's own settings have no say in it. TZ=UTC
    // matters to the time checks: kFixtureTime is the fixtures' time read as UTC.
    options.environment = {"TZ=UTC", std::string("PATH=") + karvelon::testing_support::kSystemPath};
    options.working_directory = dir;
    options.own_session = true;
    options.timeout = std::chrono::seconds(60);
    const karvelon::process::ProcessResult result = karvelon::process::run_process(options);
    // A run that was ended from outside becomes -1, which no test expects, so it fails the status
    // check with the output still at hand.
    return {result.exited() ? result.exit_code() : -1, result.output};
}

// A file that cannot be examined gives 0, which differs from kFixtureTime, so a missing file fails
// a check that expects the time to be set.
std::time_t mtime_of(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Every path under dir, sorted.
std::vector<std::string> tree(const fs::path& dir) {
    // Full paths, folders included. The order of a directory walk is unspecified, so the names are
    // sorted to let two snapshots be compared.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process, and programs started later inherit it.
mode_t current_umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Names in dir, sorted.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A set's files copied into a fresh directory, as the dialogue copies them,
// with the decoder programs beside them.
class SetDir {
  public:
    // With upper_case only the set's own files are renamed; the two programs keep their lower-case
    // names.
    explicit SetDir(const std::string& fixture, bool upper_case = false) {
        fs::create_directories(path());
        for (const auto& e : fs::directory_iterator(kFixtures / fixture)) {
            // A fixture may have a folder beside its parts, such as damaged/produced with the
            // expected reports. Those must not reach auto7's directory, where they would look like
            // the results of an earlier run.
            if (!e.is_regular_file()) continue;
            std::string name = e.path().filename();
            fs::copy_file(e.path(), path() / (upper_case ? upper(name) : name));
        }
        // Stand in for the programs by name alone. They appear in every listing, so a run that
        // removed or renamed one would be noticed.
        write_file(path() / "7plus.exe", "MZ not a program");
        write_file(path() / "auto7.exe", "MZ not a program");
    }
    // Two levels down, so that a name climbing out with ../.. still lands
    // inside the test's own directory.
    fs::path path() const { return root_.path() / "up" / "B"; }
    // The top of the temporary tree, two levels above path(): from up/B, "../../x" lands directly
    // in here, where tree() can see it.
    const fs::path& root() const { return root_.path(); }
    fs::path operator/(const std::string& name) const { return path() / name; }

  private:
    TempDir root_;
};

// The original is both the name the decoded file must get and the name of the file under originals
// that it must equal.
struct GoodSet {
    const char* fixture;
    const char* original;
};

// Several sets share one original: the hello variants must all decode to the same bytes, and
// "many" gives the same file as "exact".
constexpr GoodSet kGoodSets[] = {
    {"hello", "hello.txt"},
    {"hello-ts32", "hello.txt"},
    {"hello-cr", "hello.txt"},
    {"hello-crlf", "hello.txt"},
    {"hello-bbs", "hello.txt"},
    {"data", "data.bin"},
    {"exact", "exact.bin"},
    {"many", "exact.bin"},
    {"archive-7pl", "archive.zip"},
    {"archive-parts", "archive.zip"},
    {"lfn", "KarvelonTestFile-With.Long_MixedCase.Name.txt"},
    {"one", "one.bin"},
    {"corrupt-1char", "data.bin"},
};

TEST(Auto7Decode, EveryGoodSetDecodesInPlaceInBothCases) {
    for (const auto& set : kGoodSets) {
        for (bool upper_case : {false, true}) {
            SCOPED_TRACE(std::string(set.fixture) + (upper_case ? " upper case" : " lower case"));
            SetDir dir(set.fixture, upper_case);
            // Taken before the run, so the comparison below shows both that nothing was lost and
            // that no work file was left behind.
            auto before = listing(dir.path());
            RunResult run = run_auto7(dir.path());
            EXPECT_EQ(run.status, 0) << run.output;
            // Compared inside EXPECT_TRUE, so that a failure does not print whole binary files.
            EXPECT_TRUE(read_file(dir / set.original) ==
                        read_file(kFixtures / "originals" / set.original));
            EXPECT_EQ(mtime_of(dir / set.original), kFixtureTime);
            struct stat st {};
            // An assertion, as the mode below means nothing if the file could not be examined.
            ASSERT_EQ(stat((dir / set.original).c_str(), &st), 0);
            // The decoded file must have the mode of any newly created file, for example 0644
            // under a mask of 022. A private work file renamed into place with mode 0600 would
            // fail here.
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~current_umask());
            // The set and the programs stay; only the decoded file is new.
            before.push_back(set.original);
            std::sort(before.begin(), before.end());
            EXPECT_EQ(listing(dir.path()), before);
            EXPECT_NE(run.output.find(std::string("Klaar: '") + set.original + "'"),
                      std::string::npos)
                << run.output;
        }
    }
}

TEST(Auto7Decode, ReportsEachPartAndTheRepair) {
    SetDir dir("corrupt-1char", true);
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, so an extra line fails too. Parts are named in upper case as
    // they are on disk, while the decoded file keeps its lower-case name.
    EXPECT_EQ(run.output,
              "DATA.P01: deel 1 van 3, 162 regels goed.\n"
              "DATA.P02: deel 2 van 3, 162 regels goed, 1 hersteld.\n"
              "DATA.P03: deel 3 van 3, 160 regels goed.\n"
              "Klaar: 'data.bin', 30000 bytes.\n");
}

// The argument is given as auto7 would get it in the set's folder. That need not be the fixture's
// name: the set in "many" is called exact.
struct NamedSetsInEveryFormCase {
    const char* fixture;
    bool upper_case;
    std::string argument;
    const char* original;
};

// The forms are the bare name, the first part, a later part and a single .7pl file. Naming part 2
// must still decode the whole set.
const NamedSetsInEveryFormCase kNamedSetsInEveryFormCases[] = {
    {"data", true, "DATA", "data.bin"},         {"data", true, "DATA.P01", "data.bin"},
    {"data", false, "data.p02", "data.bin"},    {"hello", true, "HELLO", "hello.txt"},
    {"hello", false, "hello.7pl", "hello.txt"}, {"many", false, "exact.p01", "exact.bin"},
};

void PrintTo(const NamedSetsInEveryFormCase& c, std::ostream* out) {
    *out << c.argument;
}

// One test per row, so that one runs alone.
class Auto7Decode : public testing::TestWithParam<NamedSetsInEveryFormCase> {};

TEST_P(Auto7Decode, NamedSetsInEveryForm) {
    const NamedSetsInEveryFormCase& c = GetParam();
    SCOPED_TRACE(c.argument);
    SetDir dir(c.fixture, c.upper_case);
    RunResult run = run_auto7(dir.path(), {c.argument});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(read_file(dir / c.original) == read_file(kFixtures / "originals" / c.original));
}

// The instances are registered as Rows/Auto7Decode, apart from the plain tests of the same name.
// GoogleTest wants unique names of letters, digits and underscores, and "data.p02" has a dot, so
// the helper makes the names.
INSTANTIATE_TEST_SUITE_P(Rows, Auto7Decode, testing::ValuesIn(kNamedSetsInEveryFormCases),
                         [](const testing::TestParamInfo<NamedSetsInEveryFormCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kNamedSetsInEveryFormCases, row.index,
                                 [](const NamedSetsInEveryFormCase& c) { return c.argument; });
                         });

// Turns a change to the lines of hello.7pl into a damage function for the table below. The change
// gets the lines by reference, header first, and is captured by copy, so the result can outlive
// the row that made it.
const auto hello_with = [](auto change) {
    return [change](const SetDir& dir) {
        auto lines = split_lf(read_file(dir / "hello.7pl"));
        change(lines);
        write_file(dir / "hello.7pl", join_lf(lines));
    };
};

struct BrokenSetsFailClearlyAndWriteNothingCase {
    const char* what;
    const char* fixture;
    // Applied to a fresh copy of the fixture before auto7 runs, so the fixtures themselves stay
    // whole and rows do not affect each other.
    std::function<void(const SetDir&)> damage;
    const char* original;
    int status;
    std::string message;
};

const BrokenSetsFailClearlyAndWriteNothingCase kBrokenSetsFailClearlyAndWriteNothingCases[] = {
    {"missing part", "data", [](const SetDir& d) { fs::remove(d / "data.p03"); }, "data.bin", 2,
     "'data.p03' ontbreekt; alle delen zijn nodig.\n"},
    // Which of the two was meant cannot be told: neither is a part missing.
    {"part 1 in two spellings", "data",
     [](const SetDir& d) { fs::copy_file(d / "data.p01", d / "DATA.P01"); }, "data.bin", 2,
     "'data.p01' staat er in meer dan een schrijfwijze; hernoem er een.\n"},
    {"part 2 in two spellings", "data",
     [](const SetDir& d) { fs::copy_file(d / "data.p02", d / "Data.P02"); }, "data.bin", 2,
     "'data.p02' staat er in meer dan een schrijfwijze; hernoem er een.\n"},
    {"part 3 under the name of part 2", "data",
     [](const SetDir& d) {
         // The real part 3 stays in place as well, so every expected file name is present and only
         // the content gives the mistake away.
         fs::copy_file(d / "data.p03", d / "data.p02", fs::copy_options::overwrite_existing);
     },
     "data.bin", 2, "'data.p02' bevat deel 3 in plaats van deel 2.\n"},
    {"part of another set", "data",
     [](const SetDir& d) {
         fs::copy_file(kFixtures / "archive-parts/archive.p02", d / "data.p02",
                       fs::copy_options::overwrite_existing);
     },
     "data.bin", 2, "'data.p02' hoort bij een andere set.\n"},
    {"no header", "hello",
     [](const SetDir& d) { write_file(d / "hello.7pl", "Dear operator,\nno 7PLUS here.\n"); },
     "hello.txt", 2, "'hello.7pl': geen 7PLUS-kopregel gevonden.\n"},
    {"8th bit stripped", "hello",
     [](const SetDir& d) {
         // Clears the top bit of each byte, as a 7-bit link would: 0xB0 becomes 0x30, the digit 0.
         // Line feeds are below 0x80 and survive, so the lines remain.
         std::string s = read_file(d / "hello.7pl");
         for (char& c : s) c = static_cast<char>(c & 0x7F);
         write_file(d / "hello.7pl", s);
     },
     "hello.txt", 2, "'hello.7pl': het 8e bit is weggevallen; niet te decoderen.\n"},
    {"header past repair", "hello", hello_with([](std::vector<std::string>& l) {
         l[0][20] = 'X';
         l[0][21] = 'Y';
     }),
     "hello.txt", 2, "'hello.7pl': kopregel beschadigd.\n"},
};

void PrintTo(const BrokenSetsFailClearlyAndWriteNothingCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7DecodeBrokenSets
    : public testing::TestWithParam<BrokenSetsFailClearlyAndWriteNothingCase> {};

TEST_P(Auto7DecodeBrokenSets, BrokenSetsFailClearlyAndWriteNothing) {
    const BrokenSetsFailClearlyAndWriteNothingCase& c = GetParam();
    SCOPED_TRACE(c.what);
    SetDir dir(c.fixture);
    c.damage(dir);
    // Listed after the damage, so the damage itself does not count as a change. A refused set must
    // leave neither a decoded file nor a report.
    auto before = listing(dir.path());
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Auto7DecodeBrokenSets, testing::ValuesIn(kBrokenSetsFailClearlyAndWriteNothingCases),
    [](const testing::TestParamInfo<BrokenSetsFailClearlyAndWriteNothingCase>& row) {
        return karvelon::testing_support::row_name_in(
            kBrokenSetsFailClearlyAndWriteNothingCases, row.index,
            [](const BrokenSetsFailClearlyAndWriteNothingCase& c) { return c.what; });
    });

// Both halves of the exchange in one directory: the first run leaves a report and its kept state,
// and the second fills the gaps from the correction. The parts stay throughout, and the correction
// is named as an argument.
TEST(Auto7Decode, DamagedSetGivesTheReportAndTheCorrectionCompletesIt) {
    for (bool upper_case : {false, true}) {
        SCOPED_TRACE(upper_case ? "upper case" : "lower case");
        SetDir dir("damaged", upper_case);
        auto ext = [&](const std::string& e) { return upper_case ? upper(e) : e; };
        const std::string base = upper_case ? "DATA" : "data";
        RunResult run = run_auto7(dir.path());
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.output.find(base + ext(".p01") + ": regel 003 ontbreekt.\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(
            run.output.find(base + ext(".p02") + ": regel 00A onherstelbaar (tekstregel 12).\n"),
            std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Niet gelukt: 2 regels ontbreken (deel 1 en 2). Stuur " + base +
                                  ext(".err") + " naar de afzender.\n"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(dir / "data.bin"));
        EXPECT_EQ(read_file(dir / (base + ext(".err"))),
                  read_file(kFixtures / "damaged/produced/data.err"));
        // The same expected file serves both cases, so the content of the kept index must not
        // depend on how the parts' names are spelled.
        EXPECT_EQ(read_file(dir / (base + ext(".7ix"))),
                  read_file(kFixtures / "damaged/produced/data.7ix"));
        // The kept data already has the full size of data.bin, 30000 bytes, although two lines are
        // missing.
        EXPECT_EQ(fs::file_size(dir / (base + ext(".7mf"))), 30000u);

        fs::copy_file(kFixtures / "correction/data.cor", dir / (base + ext(".cor")));
        run = run_auto7(dir.path(), {base + ext(".cor")});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(base + ext(".cor") + ": 2 regels ingevuld.\n"), std::string::npos)
            << run.output;
        EXPECT_TRUE(read_file(dir / "data.bin") == read_file(kFixtures / "originals/data.bin"));
        EXPECT_EQ(mtime_of(dir / "data.bin"), kFixtureTime);
        // Once the file is complete the kept state must go; the next check asks the same of the
        // index.
        EXPECT_FALSE(fs::exists(dir / (base + ext(".7mf"))));
        EXPECT_FALSE(fs::exists(dir / (base + ext(".7ix"))));
    }
}

TEST(Auto7Decode, CorrectionIsFoundWithoutAName) {
    SetDir dir("damaged");
    // An assertion, because the rest of the test relies on the state and report this run leaves.
    ASSERT_EQ(run_auto7(dir.path()).status, 3);
    // Without the parts, the file can be completed only from the kept state and the correction.
    for (const char* part : {"data.p01", "data.p02", "data.p03"}) fs::remove(dir / part);
    fs::copy_file(kFixtures / "correction/data.cor", dir / "data.cor");
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(read_file(dir / "data.bin") == read_file(kFixtures / "originals/data.bin"));
}

TEST(Auto7Decode, CorrectionForAnotherFileIsRefused) {
    SetDir dir("lfn-corrupt");
    ASSERT_EQ(run_auto7(dir.path()).status, 3);
    EXPECT_EQ(read_file(dir / "karvelon.err"),
              read_file(kFixtures / "lfn-corrupt/produced/karvelon.err"));
    // The correction for data.bin is put under the name that fits this set, so only its content
    // can show that it belongs elsewhere.
    fs::copy_file(kFixtures / "correction/data.cor", dir / "karvelon.cor");
    auto before = listing(dir.path());
    RunResult run = run_auto7(dir.path(), {"karvelon.cor"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("'karvelon.cor' hoort niet bij 'karvelon.txt'."), std::string::npos)
        << run.output;
    // The refusal must not use up the kept state: the right correction can still be applied later.
    EXPECT_EQ(listing(dir.path()), before);
}

struct HostileName {
    std::string name;
    std::string lands_as;
    const char* what;  // the test's name in words, as the names have few letters
};

// The expected names show the rules: only the last path component counts, a leading dash or dot is
// dropped, and each control byte or wildcard becomes one underscore. An empty name or ".." leaves
// nothing usable, so the header's name, hello.txt, is used. In the last row \233 is an octal
// escape of three digits, byte 0x9B, so the 2 after it is an ordinary character; a hexadecimal
// escape would have swallowed it.
const HostileName kHostileNames[] = {
    {"../../x", "x", "two folders up"},
    {"/etc/x", "x", "an absolute path"},
    {"", "hello.txt", "empty"},
    {"..", "hello.txt", "dot dot"},
    {"-rf", "rf", "a leading dash"},
    {".profile", "profile", "a leading dot"},
    {"a\x1b[2Jb", "a_[2Jb", "an escape sequence"},
    {"a*b?c", "a_b_c", "wildcards"},
    {"x\2332Jy", "x_2Jy", "a C1 control sequence"},
};

// In words, as the names themselves hold escape sequences.
void PrintTo(const HostileName& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7DecodeHostileNames : public testing::TestWithParam<HostileName> {};

TEST_P(Auto7DecodeHostileNames, HostileLongNamesLandAsPlainFilesHere) {
    const HostileName& c = GetParam();
    SCOPED_TRACE(c.name);
    SetDir dir("hello");
    auto lines = split_lf(read_file(dir / "hello.7pl"));
    // The line after the header is replaced, not added, and the decoded content must still equal
    // hello.txt.
    lines[1] = long_name_line(c.name);
    write_file(dir / "hello.7pl", join_lf(lines));
    auto around = tree(dir.root());
    // The machine may have such a file already, so its presence is compared before and after
    // instead of being required to be absent.
    bool etc_x = fs::exists("/etc/x");
    auto before = listing(dir.path());
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    // symlink_status does not follow links, so a link pointing at a regular file would fail.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / c.lands_as)));
    EXPECT_TRUE(read_file(dir / c.lands_as) == read_file(kFixtures / "originals/hello.txt"));
    before.push_back(c.lands_as);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(listing(dir.path()), before);
    // Nothing appeared anywhere else.
    around.push_back((dir / c.lands_as).string());
    std::sort(around.begin(), around.end());
    // Covers the folders above the working directory too, where "../../x" would have landed.
    EXPECT_EQ(tree(dir.root()), around);
    EXPECT_EQ(fs::exists("/etc/x"), etc_x);
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7DecodeHostileNames, testing::ValuesIn(kHostileNames),
                         [](const testing::TestParamInfo<HostileName>& row) {
                             return karvelon::testing_support::row_name(row.param.what);
                         });

TEST(Auto7Decode, ExistingFileIsKeptWithoutATerminal) {
    SetDir dir("hello");
    write_file(dir / "hello.txt", "the operator's own file\n");
    auto before = listing(dir.path());
    // The run has no terminal on which to ask whether the file may be replaced, so keeping it is
    // the expected answer. The listing below also rules out a copy under another name.
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.output.find("'hello.txt' bestaat al; zonder terminal niet overschreven.\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(read_file(dir / "hello.txt"), "the operator's own file\n");
    EXPECT_EQ(listing(dir.path()), before);
}

struct DamageOutsideTheDataStillDecodesCase {
    const char* what;
    const char* fixture;
    const char* file;
    std::size_t line;  // from the end when negative is wanted: see below
    // Set when line counts back from the end, with 0 as the last line; otherwise line counts from
    // the top, with 0 as the header.
    bool from_end;
    const char* lands_as;
    std::string message;
    // Whether the decoded file must carry the fixture's time. With the footer damaged it must not,
    // though the data is still complete.
    bool time_set;
};

const DamageOutsideTheDataStillDecodesCase kDamageOutsideTheDataStillDecodesCases[] = {
    {"long name damaged", "lfn", "karvelon.7pl", 1, false, "karvelon.txt",
     "Lange naam beschadigd; naam uit de kopregel gebruikt.\n", true},
    {"footer damaged", "hello", "hello.7pl", 0, true, "hello.txt",
     "hello.7pl: slotregel beschadigd.\n", false},
};

void PrintTo(const DamageOutsideTheDataStillDecodesCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7DecodeOutsideDamage
    : public testing::TestWithParam<DamageOutsideTheDataStillDecodesCase> {};

TEST_P(Auto7DecodeOutsideDamage, DamageOutsideTheDataStillDecodes) {
    const DamageOutsideTheDataStillDecodesCase& c = GetParam();
    SCOPED_TRACE(c.what);
    SetDir dir(c.fixture);
    auto lines = split_lf(read_file(dir / c.file));
    // In a file of 14 lines, 0 from the end is index 13, the footer.
    std::string& line = lines[c.from_end ? lines.size() - 1 - c.line : c.line];
    // Swaps in an A, or a B where an A already stood, so both characters really change whatever
    // the fixture holds.
    line[10] = line[10] == 'A' ? 'B' : 'A';
    line[30] = line[30] == 'A' ? 'B' : 'A';
    write_file(dir / c.file, join_lf(lines));
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    // A missing file would also count as having no time set; the size check after it catches that,
    // as file_size throws when there is no file.
    EXPECT_EQ(mtime_of(dir / c.lands_as) == kFixtureTime, c.time_set);
    EXPECT_GT(fs::file_size(dir / c.lands_as), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Auto7DecodeOutsideDamage, testing::ValuesIn(kDamageOutsideTheDataStillDecodesCases),
    [](const testing::TestParamInfo<DamageOutsideTheDataStillDecodesCase>& row) {
        return karvelon::testing_support::row_name_in(
            kDamageOutsideTheDataStillDecodesCases, row.index,
            [](const DamageOutsideTheDataStillDecodesCase& c) { return c.what; });
    });

struct NoSetOrSeveralSetsAreSaidCase {
    const char* what;
    // Fixtures to put together in one directory; an empty list leaves it without a set.
    std::vector<const char*> fixtures;
    std::string message;
};

const NoSetOrSeveralSetsAreSaidCase kNoSetOrSeveralSetsAreSaidCases[] = {
    {"none", {}, "Geen 7PLUS-bestanden (NAAM.P01 of NAAM.7PL) gevonden.\n"},
    {"two", {"data", "hello"}, "Meer dan een 7PLUS-set (data, hello); geef de naam op.\n"},
};

void PrintTo(const NoSetOrSeveralSetsAreSaidCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class Auto7DecodeSetCounts : public testing::TestWithParam<NoSetOrSeveralSetsAreSaidCase> {};

TEST_P(Auto7DecodeSetCounts, NoSetOrSeveralSetsAreSaid) {
    const NoSetOrSeveralSetsAreSaidCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // SetDir always copies a fixture, so the one with the correction is taken and its file
    // removed, which leaves the two programs.
    SetDir dir("correction");
    fs::remove(dir / "data.cor");
    // Entries are copied without a check for folders, and copy_file refuses to replace a file, so
    // the fixtures named in a row must hold plain files with different names.
    for (const char* f : c.fixtures)
        for (const auto& e : fs::directory_iterator(kFixtures / f))
            fs::copy_file(e.path(), dir / e.path().filename().string());
    auto before = listing(dir.path());
    RunResult run = run_auto7(dir.path());
    EXPECT_EQ(run.status, 1);
    // The message must be the whole output: auto7 may not start on one of the sets before saying
    // that it cannot choose.
    EXPECT_EQ(run.output, c.message);
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, Auto7DecodeSetCounts,
                         testing::ValuesIn(kNoSetOrSeveralSetsAreSaidCases),
                         [](const testing::TestParamInfo<NoSetOrSeveralSetsAreSaidCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kNoSetOrSeveralSetsAreSaidCases, row.index,
                                 [](const NoSetOrSeveralSetsAreSaidCase& c) { return c.what; });
                         });

}  // namespace
