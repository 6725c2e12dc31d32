// A typed name that is not there exactly is found in another case, the same
// entry whichever way the interpreter looks: by trying the name's spellings
// (few letters, or a directory of many names) or by reading the directory
// (many letters, few names). Several spellings there: the first in byte order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/karvelon-cmd";

struct File {
    std::string path;  // ending in "/": a directory
    std::string content;
};

// One run of the interpreter: what the directory holds beforehand, the line typed, and what must
// come of it. The cases below are filled in by position, so a field added in the middle shifts
// those after it.
struct LookupCase {
    std::string name;
    std::vector<File> files;
    int other_names;  // plain files beside them, to make the directory large
    std::string line;
    std::string output;  // what the output must hold
    bool succeeds;
};

class NameLookup : public testing::TestWithParam<LookupCase> {};

// Builds the case's directory, runs the line in it, then checks the exit code and a piece of the
// output. Where several spellings lie side by side, each file's content tells its place in byte
// order, so the word that type prints shows which one was taken. The file system must keep names
// apart by case, or the spellings would overwrite one another.
TEST_P(NameLookup, FindsTheSameEntryEitherWay) {
    const LookupCase& c = GetParam();
    TemporaryDirectory directory;
    for (const File& file : c.files) {
        if (file.path.ends_with('/')) {
            fs::create_directories(directory.path() / file.path);
        } else {
            // For SUB/x.txt this makes SUB; for a plain name the parent is the directory itself,
            // and create_directories takes an existing one without error.
            fs::create_directories((directory.path() / file.path).parent_path());
            write_file(directory.path() / file.path, file.content);
        }
    }
    for (int i = 0; i < c.other_names; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "OTHER%04d.DAT", i);
        write_file(directory.path() / name, "");
    }
    ProcessOptions options;
    options.argv = {kInterpreter.string(), "/C " + c.line};
    options.environment = current_environment();
    options.working_directory = directory.path();
    const ProcessResult result = run_process(options);
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
}

// Capitals sort before small letters, so the order is 7PLUS.EXE, 7Plus.exe, 7plus.exE. They are
// created in another order, and none is spelled as the lines below type it. Seven letters make 2^7
// = 128 spellings.
const std::vector<File> kSevenPlus = {
    {"7Plus.exe", "second"}, {"7PLUS.EXE", "first"}, {"7plus.exE", "third"}};
// 16 letters in the base and 3 in the extension make 2^19 = 524288 spellings, against three names
// to read when no others are added.
const std::vector<File> kLong = {{"abcdefghijklmnop.TXT", "third"},
                                 {"ABCDEFGHIJKLMNOP.txt", "first"},
                                 {"Abcdefghijklmnop.txt", "second"}};

// kSevenPlus and kLong each run with 0 and with 1000 other names and must give the same answer.
// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, NameLookup,
    testing::Values(
        LookupCase{"FewLetters",
                   {{"Ab.c", "second"}, {"AB.C", "first"}, {"ab.C", "third"}},
                   0,
                   "type ab.c",
                   "first",
                   true},
        LookupCase{"ManyLettersFewNames", kLong, 0, "type abcdefghijklmnoP.txt", "first", true},
        LookupCase{"ManyLettersManyNames", kLong, 1000, "type abcdefghijklmnoP.txt", "first", true},
        LookupCase{"ProgramFewNames", kSevenPlus, 0, "type 7plus.exe", "first", true},
        LookupCase{"ProgramManyNames", kSevenPlus, 1000, "type 7plus.exe", "first", true},
        LookupCase{"AbsentManyNames",
                   {},
                   600,
                   "type 7plus.exe",
                   "Bestand niet gevonden - 7plus.exe",
                   false},
        LookupCase{"AbsentFewNames",
                   {{"7plus.ex", ""}},
                   0,
                   "type 7plus.exe",
                   "Bestand niet gevonden - 7plus.exe",
                   false},
        LookupCase{"DirectoryOnTheWay",
                   {{"SUB/x.txt", "in sub"}},
                   1000,
                   "type sub\\X.TXT",
                   "in sub",
                   true},
        LookupCase{"MdOfADirectoryThere", {{"B/", ""}}, 1000, "md b", "Map bestaat al", false},
        LookupCase{"CopyOfAFileInAnotherCase", kSevenPlus, 1000, "copy 7plus.exe 7.new",
                   "7PLUS.EXE\n1 bestand(en) gekopieerd", true}),
    [](const testing::TestParamInfo<LookupCase>& param) { return param.param.name; });

}  // namespace
}  // namespace karvelon::process
