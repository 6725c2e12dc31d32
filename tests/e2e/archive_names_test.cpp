// An archive whose name holds wildcard characters, or begins with "-", is
// unpacked as itself: unzip and arj would otherwise take the name as a
// pattern and unpack every archive it matches as well, and arj and lhasa
// would read a leading "-" as an option ("lha e -" reads the terminal).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/row_name.h"
#include "tests/harness/run_process.h"
#include "tests/harness/self_extracting.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::ArchiveFormat;
using testing_support::read_file;

const fs::path kCompanions = fs::path(testing_support::kCompanionDir);

struct Case {
    const char* companion;
    std::vector<std::string> arguments;
    ArchiveFormat format;
    const char* name;   // the archive the operator means
    const char* decoy;  // another archive that its name matches as a pattern
};

const Case kCases[] = {
    {"pkunzip", {"DATA[1]"}, ArchiveFormat::zip, "DATA[1].ZIP", "DATA1.ZIP"},
    {"pkunzip", {"D*"}, ArchiveFormat::zip, "D*.ZIP", "DATA.ZIP"},
    {"pkunzip", {"-d", "D?TA"}, ArchiveFormat::zip, "D?TA.ZIP", "DATA.ZIP"},
    {"arj", {"e", "D*"}, ArchiveFormat::arj, "D*.ARJ", "DATA.ARJ"},
    {"arj", {"e", "DATA[1]"}, ArchiveFormat::arj, "DATA[1].ARJ", "DATA1.ARJ"},
    {"arj", {"e", "-DATA"}, ArchiveFormat::arj, "-DATA.ARJ", "DATA.ARJ"},
    {"arj", {"e", "-y"}, ArchiveFormat::arj, "-y.ARJ", "DATA.ARJ"},
    {"lha", {"e", "-"}, ArchiveFormat::lzh, "-.LZH", "DATA.LZH"},
    {"lha", {"e", "D*"}, ArchiveFormat::lzh, "D*.LZH", "DATA.LZH"},
    {"lha", {"x", "-DATA"}, ArchiveFormat::lzh, "-DATA.LHA", "DATA.LZH"},
    // One word with a space, as a quoted name reaches the companion.
    {"pkunzip", {"MIJN DATA"}, ArchiveFormat::zip, "MIJN DATA.ZIP", "MIJN.ZIP"},
    {"arj", {"e", "MIJN DATA"}, ArchiveFormat::arj, "MIJN DATA.ARJ", "DATA.ARJ"},
};

// The companion and the archive it is to unpack, as the row's trace and name.
std::string what(const Case& c) {
    return std::string(c.companion) + " " + c.name;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class ArchiveNames : public testing::TestWithParam<Case> {};

TEST_P(ArchiveNames, NamesAreTakenLiterally) {
    const Case& c = GetParam();
    SCOPED_TRACE(what(c));
    TemporaryDirectory root;
    const fs::path work = root.path() / "work";
    const fs::path temporary = root.path() / "tmp";
    fs::create_directories(work);
    fs::create_directories(temporary);
    // Plain archives, without a DOS part: a stub of no bytes.
    ASSERT_EQ(
        testing_support::make_self_extracting(c.format, {{"wanted.txt", "ja\n"}}, work / c.name, 0),
        "");
    ASSERT_EQ(testing_support::make_self_extracting(c.format, {{"decoy.txt", "nee\n"}},
                                                    work / c.decoy, 0),
              "");
    ProcessOptions options;
    options.argv = {(kCompanions / c.companion).string()};
    options.argv.insert(options.argv.end(), c.arguments.begin(), c.arguments.end());
    std::vector<std::string> environment = current_environment();
    environment = with_variable(environment, "TMPDIR", temporary.string());
    environment = with_variable(environment, "PATH",
                                kCompanions.string() + ":" + testing_support::kSystemPath);
    options.environment = environment;
    options.working_directory = work;
    ProcessResult result = run_process(options);
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    EXPECT_EQ(read_file(work / "wanted.txt"), "ja\n");
    EXPECT_FALSE(fs::exists(work / "decoy.txt")) << result.output;
    // Nothing was made in TMPDIR, nothing is left beside the archive.
    EXPECT_TRUE(fs::is_empty(temporary));
    std::vector<std::string> left = testing_support::names_in(work);
    std::ranges::sort(left);
    std::vector<std::string> expected{c.decoy, c.name, "wanted.txt"};
    std::ranges::sort(expected);
    EXPECT_EQ(left, expected) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Rows, ArchiveNames, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return testing_support::row_name(what(row.param));
                         });

}  // namespace
}  // namespace karvelon::process
