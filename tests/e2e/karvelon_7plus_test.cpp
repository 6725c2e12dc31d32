// karvelon-7plus as an operator runs it, checked against the public fixtures
// byte for byte and against auto7, the receiver's side, for the round trip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/companion_at_terminal.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using karvelon::process::ProcessResult;
using karvelon::pty::find_row;
using karvelon::testing_support::names_in;
using karvelon::testing_support::read_file;
using karvelon::testing_support::write_file;
using TempDir = karvelon::testing_support::TemporaryDirectory;

const fs::path kEncoder = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon-7plus";
const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";
// 2000-03-20 12:00:00 UTC, the time every fixture's original had.
constexpr std::time_t kFixtureTime = 953553600;

// Access and modification time both get when, in whole seconds. The function returns void because
// a gtest ASSERT needs that, and a failing one leaves only this function, not the test that called
// it.
void set_mtime(const fs::path& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A file that can't be read by stat gives 0. The times set in these tests start at 315532800, so 0
// never passes for one of them.
std::time_t mtime_of(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Names in dir and their bytes, sorted by name.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    // Only the top level is listed. A folder counts by its name and the fixed text "<map>", so
    // what lies inside it is not compared.
    for (const auto& e : fs::directory_iterator(dir))
        files.emplace_back(e.path().filename(), e.is_directory() ? "<map>" : read_file(e.path()));
    // A directory iterator promises no order, so without the sort two folders with the same files
    // could compare as different.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs program in dir in a session of its own, so that it has no terminal to
// ask at, with the times read in the zone given (as UTC unless told).
ProcessResult run_without_terminal(const fs::path& program, const fs::path& dir,
                                   const std::vector<std::string>& arguments,
                                   const std::string& zone = "UTC") {
    karvelon::process::ProcessOptions options;
    options.argv = {"/usr/bin/setsid", program};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {"TZ=" + zone,
                           std::string("PATH=") + karvelon::testing_support::kSystemPath,
                           "LANG=C.UTF-8"};
    options.working_directory = dir;
    options.timeout = std::chrono::seconds(120);
    return karvelon::process::run_process(options);
}

ProcessResult encode(const fs::path& dir, const std::vector<std::string>& arguments,
                     const std::string& zone = "UTC") {
    return run_without_terminal(kEncoder, dir, arguments, zone);
}

ProcessResult auto7(const fs::path& dir, const std::vector<std::string>& arguments = {},
                    const std::string& zone = "UTC") {
    return run_without_terminal(kAuto7, dir, arguments, zone);
}

// ---- The public fixtures, byte for byte ----

struct FixtureCase {
    // Also the suffix of the gtest name, so it has to be unique in the table and made of letters
    // and digits only.
    const char* name;
    const char* set;       // folder of the expected files
    const char* original;  // in originals/
    // These go after the file name on the command line, one element for each argument. A value
    // with blanks such as "sp dg1bbq @db0ver" needs no quotes, as no shell splits it.
    std::vector<std::string> options;
};

// The fixtures made by a 64-bit encoder carry the long time form. hello-ts32
// has the plain one, the default here, and the fixtures' decoder took both
// (MANIFEST.md); auto7 takes both in the round trips below.
const FixtureCase kFixtureCases[] = {
    {"Hello", "hello", "hello.txt", {"-tijd64"}},
    {"HelloPlainTime", "hello-ts32", "hello.txt", {}},
    {"HelloCarriageReturns", "hello-cr", "hello.txt", {"-p", "-tijd64"}},
    {"HelloForMailbox",
     "hello-bbs",
     "hello.txt",
     {"-send", "sp dg1bbq @db0ver", "-t", "/ex", "-tijd64"}},
    {"DataInThreeParts", "data", "data.bin", {"-sp", "3", "-tijd64"}},
    {"ExactTenLinesAPart", "exact", "exact.bin", {"-s", "10", "-tijd64"}},
    {"ExactOneLineAPart", "many", "exact.bin", {"-s", "1", "-tijd64"}},
    {"ArchiveWhole", "archive-7pl", "archive.zip", {"-tijd64"}},
    {"ArchiveFiveLinesAPart", "archive-parts", "archive.zip", {"-s", "5", "-tijd64"}},
    {"LongName", "lfn", "KarvelonTestFile-With.Long_MixedCase.Name.txt", {"-tijd64"}},
    {"OneByte", "one", "one.bin", {"-tijd64"}},
};

// Failure messages name the case, not its bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

class FixtureEncoding : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureEncoding, WritesTheFixturesFiles) {
    const FixtureCase& c = GetParam();
    TempDir dir;
    // The original stays out of "out", so that folder holds nothing but what the encoder wrote and
    // can be compared with the fixture folder as a whole.
    fs::create_directories(dir.path() / "src");
    fs::create_directories(dir.path() / "out");
    const fs::path original = dir.path() / "src" / c.original;
    fs::copy_file(kFixtures / "originals" / c.original, original);
    // A fresh copy has the time of copying. The time is part of the encoded bytes, so without this
    // step no fixture would match.
    set_mtime(original, kFixtureTime);

    std::vector<std::string> arguments{"../src/" + std::string(c.original)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    auto run = encode(dir.path() / "out", arguments);
    ASSERT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
    // Names and bytes are compared together: a part too many, a part too few or a name in other
    // case fails just as a wrong byte does.
    EXPECT_EQ(contents(dir.path() / "out"), contents(kFixtures / c.set));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureEncoding, ::testing::ValuesIn(kFixtureCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SevenPlusEncoder, CorrectionFileOfTheFixture) {
    TempDir dir;
    fs::create_directories(dir.path() / "sent");
    fs::copy_file(kFixtures / "originals/data.bin", dir.path() / "sent/data.bin");
    set_mtime(dir.path() / "sent/data.bin", kFixtureTime);
    // The report lies one level above the original, so the encoder has to be told where to look
    // through its second argument.
    fs::copy_file(kFixtures / "damaged/produced/data.err", dir.path() / "data.err");

    // The original looked for in a folder, or named.
    for (const char* original : {"sent/", "sent/data.bin"}) {
        SCOPED_TRACE(original);
        // Each pass has to write the correction file itself. If the first pass's file stayed, the
        // second would find the name taken. On the first pass there is nothing to remove, which
        // fs::remove accepts.
        fs::remove(dir.path() / "data.cor");
        auto run = encode(dir.path(), {"data.err", original, "-tijd64"});
        ASSERT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
        EXPECT_EQ(read_file(dir.path() / "data.cor"), read_file(kFixtures / "correction/data.cor"));
    }
}

TEST(SevenPlusEncoder, AFileNamedLikeAnOptionAfterDoubleDash) {
    TempDir dir;
    fs::copy_file(kFixtures / "originals/hello.txt", dir.path() / "-x.txt");
    // "-x" is also the option that takes parts out of a saved session, so this name tells whether
    // "--" really ends the options.
    auto run = encode(dir.path(), {"--", "-x.txt"});
    ASSERT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"-x.7pl", "-x.txt"}));
}

// Parts of an earlier, longer set are left alone, and named, so that they
// are not sent with the new ones.
TEST(SevenPlusEncoder, PartsOfAnEarlierSetAreNamed) {
    TempDir dir;
    fs::copy_file(kFixtures / "originals/data.bin", dir.path() / "data.bin");
    // The new set takes data.p01 to data.p03. The first three names here belong to some set of
    // data, in either case of letters. "data.p4" has one digit where a part has two, and
    // "data.txt" is no set file.
    for (const char* old : {"data.p04", "DATA.P05", "data.7pl", "data.p4", "data.txt"})
        write_file(dir.path() / old, "earlier\n");
    auto run = encode(dir.path(), {"data.bin", "-sp", "3"});
    ASSERT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
    // The quotes are part of the message, and the name appears as it is on disk, capitals
    // included.
    for (const char* old : {"'DATA.P05'", "'data.7pl'", "'data.p04'"})
        EXPECT_NE(run.output.find(std::string("Let op: ") + old + " hoort niet bij deze set"),
                  std::string::npos)
            << run.output;
    EXPECT_EQ(run.output.find("'data.p4'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("'data.txt'"), std::string::npos) << run.output;
    EXPECT_EQ(read_file(dir.path() / "data.p04"), "earlier\n");
}

// ---- Round trip through the receiver's decoder ----

struct Rng {
    // Every random choice in a test draws from this one engine, so the order of the draws is part
    // of what a seed repeats. An added or moved draw changes all that come after it.
    std::mt19937_64 engine;
    std::uint64_t below(std::uint64_t n) {
        // The distribution includes both its ends, hence n - 1: below(3) gives 0, 1 or 2. n must
        // be at least 1, because 0 would wrap round to the full 64-bit range.
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(engine);
    }
    std::string bytes(std::size_t n) {
        std::string s(n, '\0');
        // The cast keeps the low eight bits of each draw, so all 256 byte values can occur, NUL
        // and line ends among them.
        for (auto& c : s) c = static_cast<char>(engine());
        return s;
    }
};

std::uint64_t seed_from_environment() {
    const char* given = std::getenv("KARVELON_ROUND_TRIP_SEED");
    // Text that doesn't start with a number reads as 0, which is then the seed. Only an unset
    // variable gives the fixed default.
    return given ? std::strtoull(given, nullptr, 10) : 20261223;
}

// Sets carry at most 60 bytes of a name; the receiver gets those.
constexpr std::size_t kLongNameLimit = 60;

bool names_a_set_file(std::string_view name) {
    // Only what follows the last dot counts, so "a.p01.txt" is an ordinary name and "a.txt.p01" is
    // a part.
    std::size_t dot = name.rfind('.');
    std::string ext(dot == std::string::npos ? "" : name.substr(dot));
    // tolower is undefined for negative values, which a plain char above 127 can be, so the byte
    // goes through unsigned char first.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Part numbers are two hex digits, enough for the 255 parts a set may have: ".p0a" and ".PFF"
    // are parts, while ".p4" and ".pgp" are not.
    return ext == ".7pl" || ext == ".err" || ext == ".cor" || ext == ".7ix" || ext == ".7mf" ||
           (ext.size() == 4 && ext[1] == 'p' && std::isxdigit(ext[2]) && std::isxdigit(ext[3]));
}

// A name the decoder keeps as it is, once cut to what a set carries: it
// starts and ends with a letter or digit (the decoder drops leading dots and
// dashes and trailing blanks), and neither it nor its cut form is the name
// of a part, report or correction file. Some are longer than a set carries.
std::string random_name(Rng& rng) {
    static const std::string kEdge =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const std::string kInner = kEdge + " ._-+,()=&#";
    for (;;) {
        // One name in four may run to 75 characters and so past the 60 that a set carries. The
        // others stop at 20.
        std::size_t length = 1 + rng.below(rng.below(4) == 0 ? 75 : 20);
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            // A long name has two ends that matter, its own and that of its cut form. With 75
            // characters, positions 0, 59 and 74 are letters or digits, so the name still ends
            // well after the cut at 60.
            bool edge = i == 0 || i + 1 == length || i + 1 == kLongNameLimit;
            const std::string& from = edge ? kEdge : kInner;
            name += from[rng.below(from.size())];
        }
        // The cut can make a set file's name out of a harmless one: 56 characters, then ".p01" and
        // more text, becomes a name ending in ".p01". Such a draw is thrown away and the loop
        // tries again. For a short name substr gives the whole name.
        if (!names_a_set_file(name) && !names_a_set_file(name.substr(0, kLongNameLimit)))
            return name;
    }
}

// Encodes bytes under name, decodes the set with auto7 and checks that the
// original came back: bytes, name and modification time.
void round_trip(Rng& rng, const std::string& name, const std::string& bytes,
                const std::vector<std::string>& options) {
    TempDir dir;
    fs::create_directories(dir.path() / "src");
    // The set gets a folder of its own, so that the decoder can write the original's name there
    // and does not find the source file in its way.
    fs::create_directories(dir.path() / "set");
    const fs::path original = dir.path() / "src" / name;
    write_file(original, bytes);
    // Even seconds between 1980 and 2100: what a footer keeps exactly.
    const std::time_t when = 315532800 + 2 * static_cast<std::time_t>(rng.below(1'893'000'000));
    set_mtime(original, when);

    std::vector<std::string> arguments{"../src/" + name};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto encoded = encode(dir.path() / "set", arguments);
    ASSERT_TRUE(encoded.exited() && encoded.exit_code() == 0) << encoded.output;
    auto decoded = auto7(dir.path() / "set");
    ASSERT_TRUE(decoded.exited() && decoded.exit_code() == 0) << decoded.output;
    // The decoder only knows the cut name, so a 75-character original is looked for under its
    // first 60 characters.
    const fs::path result = dir.path() / "set" / name.substr(0, kLongNameLimit);
    ASSERT_TRUE(fs::exists(result)) << decoded.output;
    // The comparison stands inside EXPECT_TRUE so that a failure doesn't print both files, which
    // can be megabytes of binary data.
    EXPECT_TRUE(read_file(result) == bytes);
    EXPECT_EQ(mtime_of(result), when);
}

std::vector<std::string> random_options(Rng& rng, std::size_t size) {
    // A line carries 62 bytes and a last short line counts as a whole one: 62 bytes make 1 line,
    // 63 make 2.
    const std::size_t lines = (size + 61) / 62;
    std::vector<std::string> options;
    switch (rng.below(3)) {
        case 0:
            break;  // the standard split
        case 1: {
            // Lines a part, within what 255 parts allow.
            std::size_t least = (lines + 254) / 255;
            // The range runs from least up to 512 or lines + 20, whichever is smaller. With 1 line
            // that is 1 to 21, so counts larger than the file occur too. With 35191 lines least is
            // 139, giving 139 to 512. The subtraction is unsigned, so least must not pass the
            // upper end.
            std::size_t n = least + rng.below(std::min<std::size_t>(512, lines + 20) - least + 1);
            options = {"-s", std::to_string(std::min<std::size_t>(n, 512))};
            break;
        }
        default: {
            // The same sum the other way round: the fewest parts that hold the file at 512 lines
            // each. For 35191 lines that is 69, and the draw goes from 69 to 255.
            std::size_t least = (lines + 511) / 512;
            // Up to three parts more than there are lines may be asked for: a one-line file gets a
            // count from 1 to 4, and the encoder has to accept it.
            std::size_t n = least + rng.below(std::min<std::size_t>(255, lines + 3) - least + 1);
            options = {"-sp", std::to_string(std::min<std::size_t>(n, 255))};
        }
    }
    if (rng.below(4) == 0) options.push_back("-p");
    if (rng.below(4) == 0) options.push_back("-tijd64");
    // Both options take a value of their own, so each has to stay directly in front of it.
    if (rng.below(5) == 0) options.insert(options.end(), {"-send", "sp test @db0abc", "-t", "/ex"});
    return options;
}

TEST(SevenPlusRoundTrip, RandomFilesNamesAndSplits) {
    const std::uint64_t seed = seed_from_environment();
    std::cout << "round trip seed " << seed << " (KARVELON_ROUND_TRIP_SEED to repeat)\n";
    Rng rng{std::mt19937_64(seed)};
    // The line and part limits and their neighbours, then random sizes.
    std::vector<std::size_t> sizes{1, 61, 62, 63, 124, 8556, 8557, 138 * 62 * 255 + 1};
    for (int i = 0; i < 30; ++i)
        sizes.push_back(1 + rng.below(rng.below(3) == 0 ? 200'000 : 5'000));
    for (std::size_t size : sizes) {
        // The draws go in a fixed order: name, options, bytes and then, inside round_trip, the
        // time. A case can be repeated only by running all those before it with the same seed.
        const std::string name = random_name(rng);
        auto options = random_options(rng, size);
        std::string shown = name + " (" + std::to_string(size) + " bytes)";
        for (const auto& o : options) shown += " " + o;
        SCOPED_TRACE(shown);
        round_trip(rng, name, rng.bytes(size), options);
        // An ASSERT that fails in round_trip ends only that call. This check ends the test as
        // well, so later sizes don't bury the first failure. Failed EXPECTs let the loop go on.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The most the format holds (8094720 bytes): the standard split grows to 255
// parts of 512 lines. One byte more is refused with nothing written.
TEST(SevenPlusRoundTrip, LargestSetAndOneByteMore) {
    Rng rng{std::mt19937_64(seed_from_environment())};
    // 255 is a std::size_t so that the whole product is worked out in that type: 255 parts * 512
    // lines * 62 bytes.
    round_trip(rng, "groot bestand.bin", rng.bytes(std::size_t{255} * 512 * 62), {});
    TempDir dir;
    write_file(dir.path() / "big.bin", std::string(std::size_t{255} * 512 * 62 + 1, 'x'));
    auto run = encode(dir.path(), {"big.bin"});
    EXPECT_TRUE(run.exited() && run.exit_code() == 2) << run.output;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"big.bin"});
}

// A footer keeps the local time of the sender's zone; in a zone with summer
// time the receiver in that zone gets the very same moment back, in summer
// and in winter. The zone is given by its rule, so that no time zone data
// need be installed.
struct SummerTimeCase {
    const char* what;
    std::time_t when;
};

const SummerTimeCase kSummerTimeCases[] = {
    {"winter", 947937600},                      // 2000-01-15 12:00 UTC, 13:00 local
    {"summer", 963662400},                      // 2000-07-15 12:00 UTC, 14:00 local
    {"first hour of summer time", 1711846800},  // 2024-03-31 01:00 UTC, 03:00 local
    {"last day of summer time", 1729980000},    // 2024-10-26 22:00 UTC, 00:00 local on the 27th
};

void PrintTo(const SummerTimeCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone; the zone is the table's own.
class SevenPlusSummerTime : public testing::TestWithParam<SummerTimeCase> {
  protected:
    static inline const std::string zone = "CET-1CEST,M3.5.0,M10.5.0/3";
};

TEST_P(SevenPlusSummerTime, TimesInAZoneWithSummerTime) {
    const SummerTimeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.path() / "src");
    fs::create_directories(dir.path() / "set");
    write_file(dir.path() / "src" / "zomer.txt", "een zomerse dag\n");
    set_mtime(dir.path() / "src" / "zomer.txt", c.when);
    auto encoded = encode(dir.path() / "set", {"../src/zomer.txt"}, zone);
    ASSERT_TRUE(encoded.exited() && encoded.exit_code() == 0) << encoded.output;
    auto decoded = auto7(dir.path() / "set", {}, zone);
    ASSERT_TRUE(decoded.exited() && decoded.exit_code() == 0) << decoded.output;
    EXPECT_EQ(mtime_of(dir.path() / "set" / "zomer.txt"), c.when);
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusSummerTime, testing::ValuesIn(kSummerTimeCases),
                         [](const testing::TestParamInfo<SummerTimeCase>& row) {
                             return karvelon::testing_support::row_name(row.param.what);
                         });

// ---- Correction files through the receiver's decoder ----

// The lines of text, each without its LF.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// Another code character in column, so that the line's checks fail.
void change(std::string& line, std::size_t column) {
    // The two cases make sure that the character really changes: '!' becomes '"' and anything else
    // becomes '!'. The line's length stays the same, and column must lie within it.
    line[column] = line[column] == '!' ? '"' : '!';
}

// Gives an empty string when no name ends in extension, which callers have to check. A second
// match fails the test but doesn't stop it, and the last name found is returned.
std::string only_file_ending(const fs::path& dir, const std::string& extension) {
    std::string found;
    for (const auto& name : names_in(dir)) {
        if (!name.ends_with(extension)) continue;
        EXPECT_TRUE(found.empty()) << "two " << extension << " files";
        found = name;
    }
    return found;
}

TEST(SevenPlusCorrection, DamagedSetCompletedFromTheReport) {
    // One form serves both the set and its correction file, so the receiver sees the same kind of
    // time in both.
    const std::vector<std::vector<std::string>> time_forms{{}, {"-tijd64"}};
    for (const auto& form : time_forms) {
        SCOPED_TRACE(form.empty() ? "plain time" : "time with high word");
        // Made anew in each pass from the same seed, so both time forms work on the same 20,000
        // bytes.
        Rng rng{std::mt19937_64(seed_from_environment())};
        TempDir dir;
        const fs::path sender = dir.path() / "sender";
        const fs::path receiver = dir.path() / "receiver";
        fs::create_directories(sender);
        fs::create_directories(receiver);
        // A long name with a blank: the report carries it, and the sender's
        // copy is found by it.
        const std::string name = "rapport test.dat";
        const std::string original = rng.bytes(20'000);
        write_file(sender / name, original);
        set_mtime(sender / name, kFixtureTime);

        std::vector<std::string> arguments{"../sender/" + name, "-sp", "3"};
        arguments.insert(arguments.end(), form.begin(), form.end());
        // The encoder runs in the receiver's folder, so the parts arrive there without copying.
        // The original stays with the sender only.
        auto encoded = encode(receiver, arguments);
        ASSERT_TRUE(encoded.exited() && encoded.exit_code() == 0) << encoded.output;

        // Part 1 loses data line 3; part 2's data line 10 gets two wrong
        // characters, past a one-character repair.
        auto part1 = lines_of(read_file(receiver / "rapport_.p01"));
        part1.erase(part1.begin() + 2 + 3);
        write_file(receiver / "rapport_.p01", joined(part1));
        auto part2 = lines_of(read_file(receiver / "rapport_.p02"));
        change(part2[1 + 10], 20);
        change(part2[1 + 10], 40);
        write_file(receiver / "rapport_.p02", joined(part2));

        auto incomplete = auto7(receiver);
        // Status 3 means that the decoder left the file incomplete. It has to write a report in
        // the same run, since the rest of the exchange starts from that.
        ASSERT_TRUE(incomplete.exited() && incomplete.exit_code() == 3) << incomplete.output;
        const std::string report = only_file_ending(receiver, ".err");
        ASSERT_FALSE(report.empty()) << incomplete.output;
        fs::copy_file(receiver / report, sender / report);

        // No original is named this time: the encoder finds it beside the report, by the name that
        // the report carries.
        std::vector<std::string> answer{report};
        answer.insert(answer.end(), form.begin(), form.end());
        auto corrected = encode(sender, answer);
        ASSERT_TRUE(corrected.exited() && corrected.exit_code() == 0) << corrected.output;
        // One line lost and one damaged make two lines to send again. Any other count means that
        // the report or its reading is off.
        EXPECT_NE(corrected.output.find("2 regels"), std::string::npos) << corrected.output;
        const std::string correction = only_file_ending(sender, ".cor");
        ASSERT_FALSE(correction.empty());
        fs::copy_file(sender / correction, receiver / correction);

        auto completed = auto7(receiver, {correction});
        ASSERT_TRUE(completed.exited() && completed.exit_code() == 0) << completed.output;
        EXPECT_TRUE(read_file(receiver / name) == original);
    }
}

TEST(SevenPlusCorrection, RefusedForAnotherFile) {
    struct Case {
        const char* what;
        std::string original;  // bytes of the sender's data.bin
        const char* report;    // the fixture's, or damaged
        int status;
    } cases[] = {
        {"another size", std::string(29'999, 'x'), "damaged/produced/data.err", 2},
        {"a report whose CRC fails", read_file(kFixtures / "originals/data.bin"), nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.path() / "data.bin", c.original);
        std::string report = read_file(kFixtures / "damaged/produced/data.err");
        // A null report asks for the damaged copy. Changing one digit leaves the report readable,
        // but its contents no longer agree with its CRC. The original is the right one in that
        // case, so only the report can cause the refusal.
        if (c.report == nullptr) report.replace(report.find("003"), 3, "004");
        write_file(dir.path() / "data.err", report);
        auto run = encode(dir.path(), {"data.err"});
        EXPECT_TRUE(run.exited() && run.exit_code() == c.status) << run.output;
        // The folder still holds just the two files put there, so no correction file was begun.
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"data.bin", "data.err"}));
    }
}

// ---- The operator's files ----

struct TakenNamesAreKeptWithoutATerminalCase {
    const char* what;
    const char* original;
    std::vector<std::string> options;
    const char* taken;
};

const TakenNamesAreKeptWithoutATerminalCase kTakenNamesAreKeptWithoutATerminalCases[] = {
    {"a whole set", "hello.txt", {}, "hello.7pl"},
    {"one part of three", "data.bin", {"-sp", "3"}, "data.p02"},
};

void PrintTo(const TakenNamesAreKeptWithoutATerminalCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SevenPlusEncoderTakenNames
    : public testing::TestWithParam<TakenNamesAreKeptWithoutATerminalCase> {};

TEST_P(SevenPlusEncoderTakenNames, TakenNamesAreKeptWithoutATerminal) {
    const TakenNamesAreKeptWithoutATerminalCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::copy_file(kFixtures / "originals" / c.original, dir.path() / c.original);
    write_file(dir.path() / c.taken, "the operator's own file\n");
    std::vector<std::string> arguments{c.original};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    auto run = encode(dir.path(), arguments);
    EXPECT_TRUE(run.exited() && run.exit_code() == 4) << run.output;
    EXPECT_NE(run.output.find("zonder terminal niet overschreven"), std::string::npos)
        << run.output;
    EXPECT_EQ(read_file(dir.path() / c.taken), "the operator's own file\n");
    // No other part, and no temporary left behind.
    std::vector<std::string> expected{c.original, c.taken};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SevenPlusEncoderTakenNames, testing::ValuesIn(kTakenNamesAreKeptWithoutATerminalCases),
    [](const testing::TestParamInfo<TakenNamesAreKeptWithoutATerminalCase>& row) {
        return karvelon::testing_support::row_name_in(
            kTakenNamesAreKeptWithoutATerminalCases, row.index,
            [](const TakenNamesAreKeptWithoutATerminalCase& c) { return c.what; });
    });

struct RefusedInput {
    const char* what;
    std::vector<std::string> arguments;
    int status;
};

const RefusedInput kRefusedInputs[] = {
    {"its own output name", {"hello.7pl"}, 1},
    {"an empty file", {"empty.dat"}, 2},
    {"a directory", {"map"}, 1},
    {"a file that is not there", {"nergens.bin"}, 1},
    {"no lines a part", {"data.bin", "-s", "0"}, 2},
    {"more than 512 lines a part", {"data.bin", "-s", "513"}, 2},
    {"more than 255 parts", {"data.bin", "-sp", "256"}, 2},
    {"so few lines that 255 parts are too few", {"data.bin", "-s", "1"}, 2},
    {"a count that is no number", {"data.bin", "-s", "tien"}, 1},
    {"an option without its value", {"data.bin", "-sp"}, 1},
    {"an unknown option", {"data.bin", "-q"}, 1},
    {"two files", {"data.bin", "empty.dat"}, 1},
    {"no file", {}, 1},
};

void PrintTo(const RefusedInput& c, std::ostream* out) {
    *out << c.what;
}

// The table's own fixture, so that each row is a test of its own and runs
// alone; the suite's other tests are plain tests of the same name.
class SevenPlusEncoderSafety : public testing::TestWithParam<RefusedInput> {};

TEST_P(SevenPlusEncoderSafety, RefusedInputsWriteNothing) {
    const RefusedInput& c = GetParam();
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::copy_file(kFixtures / "originals/data.bin", dir.path() / "data.bin");
    fs::copy_file(kFixtures / "originals/empty.dat", dir.path() / "empty.dat");
    // A file whose 8.3 name is its own set's name.
    fs::copy_file(kFixtures / "originals/hello.txt", dir.path() / "hello.7pl");
    fs::create_directories(dir.path() / "map");
    const auto before = contents(dir.path());
    auto run = encode(dir.path(), c.arguments);
    EXPECT_TRUE(run.exited() && run.exit_code() == c.status) << run.output;
    EXPECT_FALSE(run.output.empty());
    EXPECT_EQ(contents(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusEncoderSafety, testing::ValuesIn(kRefusedInputs),
                         [](const testing::TestParamInfo<RefusedInput>& row) {
                             return karvelon::testing_support::row_name(row.param.what);
                         });

// A name with an escape sequence in it, from the operator, an error report or
// a capture, must not reach the terminal as one: it would set the window
// title or worse.
const std::string kTitle = "\x1b]0;overgenomen\x07";

const std::string kMasked(kTitle.size(), '?');

struct NamesInMessagesAreShownSafelyCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string shown;
};

const NamesInMessagesAreShownSafelyCase kNamesInMessagesAreShownSafelyCases[] = {
    {"a file that is not there", {kTitle + "x.bin"}, "'" + kMasked + "x.bin' niet te lezen"},
    {"an unknown option", {"-" + kTitle}, "Onbekende optie '-" + kMasked + "'"},
    {"a count that is no number", {"data.bin", "-s", kTitle}, "'" + kMasked + "' is geen getal"},
};

void PrintTo(const NamesInMessagesAreShownSafelyCase& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SevenPlusEncoderShownNames
    : public testing::TestWithParam<NamesInMessagesAreShownSafelyCase> {};

TEST_P(SevenPlusEncoderShownNames, NamesInMessagesAreShownSafely) {
    const NamesInMessagesAreShownSafelyCase& c = GetParam();
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::copy_file(kFixtures / "originals/data.bin", dir.path() / "data.bin");
    auto run = encode(dir.path(), c.arguments);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusEncoderShownNames,
                         testing::ValuesIn(kNamesInMessagesAreShownSafelyCases),
                         [](const testing::TestParamInfo<NamesInMessagesAreShownSafelyCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kNamesInMessagesAreShownSafelyCases, row.index,
                                 [](const NamesInMessagesAreShownSafelyCase& c) { return c.what; });
                         });

const std::string kQuestion = "'data.p01' en 1 andere bestaan al. Overschrijven? (j/n)";

struct TakenNameAnswer {
    const char* answer;
    int status;
    bool replaced;
    const char* name;  // the test's, as "j" and "J" would give one name
};

const TakenNameAnswer kTakenNameAnswers[] = {{"j", 0, true, "j"},
                                             {"J", 0, true, "capital J"},
                                             {"n", 4, false, "n"},
                                             {"", 4, false, "nothing"}};

// The row in words, as its trace.
std::string what(const TakenNameAnswer& c) {
    return std::string("answer '") + c.answer + "'";
}

void PrintTo(const TakenNameAnswer& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class SevenPlusEncoderAnswers : public testing::TestWithParam<TakenNameAnswer> {};

TEST_P(SevenPlusEncoderAnswers, TakenNameGivenUpOnlyAfterYes) {
    const TakenNameAnswer& c = GetParam();
    SCOPED_TRACE(what(c));
    TempDir dir;
    fs::copy_file(kFixtures / "originals/data.bin", dir.path() / "data.bin");
    set_mtime(dir.path() / "data.bin", kFixtureTime);
    write_file(dir.path() / "data.p01", "own file 1\n");
    write_file(dir.path() / "data.p03", "own file 3\n");

    std::vector<std::string> environment = karvelon::pty::terminal_environment();
    environment.push_back("TZ=UTC");
    karvelon::pty::CompanionAtTerminal session(kEncoder, dir.path(),
                                               {"data.bin", "-sp", "3", "-tijd64"}, environment);
    ASSERT_TRUE(session.wait_until([&] { return find_row(session, kQuestion) != 0; }))
        << session.dump();
    // Nothing is written while the question stands.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"data.bin", "data.p01", "data.p03"}));

    session.send(std::string(c.answer) + "\r");
    auto status = session.wait_for_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited_with(c.status)) << *status;
    if (c.replaced) {
        EXPECT_EQ(contents(dir.path()).size(), 4u);
        for (const char* part : {"data.p01", "data.p02", "data.p03"})
            EXPECT_TRUE(read_file(dir.path() / part) == read_file(kFixtures / "data" / part))
                << part;
    } else {
        EXPECT_EQ(read_file(dir.path() / "data.p01"), "own file 1\n");
        EXPECT_EQ(read_file(dir.path() / "data.p03"), "own file 3\n");
        EXPECT_EQ(names_in(dir.path()),
                  (std::vector<std::string>{"data.bin", "data.p01", "data.p03"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusEncoderAnswers, testing::ValuesIn(kTakenNameAnswers),
                         [](const testing::TestParamInfo<TakenNameAnswer>& row) {
                             return karvelon::testing_support::row_name(row.param.name);
                         });

// ---- Parts out of a saved session ----

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

TEST(SevenPlusCapture, SessionSplitIntoPartsThatDecode) {
    const std::string mail_header =
        "From: PA0ABC @ PI8XYZ\nTo: ALL @ WW\nSubject: data.bin 2/3\n\n";
    // Two sets, parts out of order, one sent twice (damaged the first time),
    // an error report, mail text between them and the terminal's CR LF line
    // ends in places.
    const std::string capture = "PI8XYZ> r 1234\n" + read_file(kFixtures / "hello-bbs/hello.7pl") +
                                mail_header + read_file(kFixtures / "damaged/data.p02") +
                                "PI8XYZ> r 1235\n" +
                                with_crlf(read_file(kFixtures / "data/data.p01")) + mail_header +
                                read_file(kFixtures / "data/data.p02") + "\n\n73 de pa0abc\n" +
                                read_file(kFixtures / "data/data.p03") + mail_header +
                                read_file(kFixtures / "damaged/produced/data.err") + "PI8XYZ> q\n";
    TempDir dir;
    fs::create_directories(dir.path() / "parts");
    write_file(dir.path() / "sessie.log", capture);

    auto run = encode(dir.path() / "parts", {"-x", "../sessie.log"});
    ASSERT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
    // The damaged and the good data.p02 end up as one file, and the mail text between the parts
    // makes none.
    EXPECT_EQ(
        names_in(dir.path() / "parts"),
        (std::vector<std::string>{"data.err", "data.p01", "data.p02", "data.p03", "hello.7pl"}));
    EXPECT_TRUE(read_file(dir.path() / "parts/data.err") ==
                read_file(kFixtures / "damaged/produced/data.err"));
    // The session held the mailbox form from hello-bbs, but the result has to equal the plain set
    // in hello: the lines around the part for the mailbox are left out.
    EXPECT_TRUE(read_file(dir.path() / "parts/hello.7pl") ==
                read_file(kFixtures / "hello/hello.7pl"));
    // For data.p02 this shows that the good copy won over the damaged one sent earlier, and for
    // data.p01 that the added CRs are gone again.
    for (const char* part : {"data.p01", "data.p02", "data.p03"})
        EXPECT_TRUE(read_file(dir.path() / "parts" / part) == read_file(kFixtures / "data" / part))
            << part;

    // The folder now holds two sets, so each is decoded by name: this one by its base name, the
    // other by its single file.
    auto data = auto7(dir.path() / "parts", {"data"});
    EXPECT_TRUE(data.exited() && data.exit_code() == 0) << data.output;
    EXPECT_TRUE(read_file(dir.path() / "parts/data.bin") ==
                read_file(kFixtures / "originals/data.bin"));
    auto hello = auto7(dir.path() / "parts", {"hello.7pl"});
    EXPECT_TRUE(hello.exited() && hello.exit_code() == 0) << hello.output;
    EXPECT_TRUE(read_file(dir.path() / "parts/hello.txt") ==
                read_file(kFixtures / "originals/hello.txt"));
}

TEST(SevenPlusCapture, SaysWhichPartsTheSessionLacks) {
    TempDir dir;
    // A session with the middle part of three only. The part itself tells how many there are,
    // which is how 1 and 3 can be named.
    write_file(dir.path() / "sessie.log", read_file(kFixtures / "data/data.p02"));
    auto run = encode(dir.path(), {"-x", "sessie.log"});
    // An incomplete set is still a success here: the part that was found is written, and the
    // message tells what to ask for.
    EXPECT_TRUE(run.exited() && run.exit_code() == 0) << run.output;
    EXPECT_NE(run.output.find("DATA.BIN: delen 1, 3 ontbreken in de opname."), std::string::npos)
        << run.output;

    write_file(dir.path() / "leeg.log", "PI8XYZ> q\n");
    auto none = encode(dir.path(), {"-x", "leeg.log"});
    // A session without a single part ends with status 2. The data.p02 in the list below comes
    // from the first run, and the second adds nothing.
    EXPECT_TRUE(none.exited() && none.exit_code() == 2) << none.output;
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"data.p02", "leeg.log", "sessie.log"}));
}

}  // namespace
