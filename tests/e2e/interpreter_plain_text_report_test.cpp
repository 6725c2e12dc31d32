// The interpreter tells the tool, with its own process id, when nothing but
// plain text reached the terminal: then the tool need not put the
// terminal's modes right after the command. Any escape or other control
// byte it writes, and any program it starts, withholds that record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::process {
namespace {

struct Case {
    const char* name;
    const char* line;
    bool plain;
};

const Case kCases[] = {
    {"a listing", "/C dir", true},
    {"a directory made and entered", "/C md X", true},
    {"a plain echo", "/C echo hallo", true},
    {"a message for a name not found", "/C copy nergens.p01 X", true},
    {"a file with escape sequences typed", "/C type modes.txt", false},
    {"an echo with an escape", "/C echo \x1b[?1049h", false},
    {"a program started", "/C true", false},
};

class PlainTextReport : public testing::TestWithParam<Case> {};

TEST_P(PlainTextReport, IsGivenOnlyForPlainText) {
    testing_support::TemporaryDirectory directory;
    testing_support::write_file(directory.path() / "modes.txt", "\x1b[5;10r\x1b[?6h\x1b(0abc\n");
    ProcessOptions options;
    options.argv = {testing_support::kInterpreterPath, GetParam().line};
    options.environment = {std::string("PATH=") + karvelon::testing_support::kSystemPath,
                           "LANG=C.UTF-8"};
    options.working_directory = directory.path();
    options.report_channel = true;
    RunningProcess running(options);
    const pid_t pid = running.pid();
    const ProcessResult result = running.finish();
    ASSERT_TRUE(result.exited()) << result.output;
    ASSERT_TRUE(result.record("cwd").has_value());
    if (GetParam().plain) {
        struct stat info {};
        ASSERT_EQ(::stat(testing_support::kInterpreterPath, &info), 0);
        EXPECT_EQ(result.record("plain"), std::to_string(pid) + '/' + std::to_string(info.st_dev) +
                                              '/' + std::to_string(info.st_ino))
            << result.output;
    } else {
        EXPECT_EQ(result.record("plain"), std::nullopt) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PlainTextReport, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                             std::string name = param_info.param.name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace karvelon::process
