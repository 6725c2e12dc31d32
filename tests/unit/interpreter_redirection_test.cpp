// How a line is cut into the commands of a pipe and their redirections.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "interpreter/redirection.h"
#include "tests/harness/row_name.h"

namespace karvelon::interpreter {
namespace {

// What one stage of the pipe must hold. An empty optional means that the stream is not redirected,
// which differs from an empty file name.
struct Expected {
    std::string command;
    std::optional<std::string> input;
    std::optional<std::string> output;
    bool append = false;
};

struct LinesSplitIntoStagesCase {
    const char* line;
    std::vector<Expected> stages;
};

// A redirection is cut out of the command, but the blanks around it stay: "sort < in.txt >
// uit.txt" leaves "sort" with two blanks, one from before each sign. Quotes keep ">" and "|" from
// being signs. They stay in the command's text but are taken off a file name.
const LinesSplitIntoStagesCase kLinesSplitIntoStagesCases[] = {
    {"dir /w", {{"dir /w", {}, {}, false}}},
    {"dir > lijst.txt", {{"dir ", {}, "lijst.txt", false}}},
    {"echo a>b", {{"echo a", {}, "b", false}}},
    {"echo a >> log.txt", {{"echo a ", {}, "log.txt", true}}},
    {"del *.bak > log.txt", {{"del *.bak ", {}, "log.txt", false}}},
    {"sort < in.txt > uit.txt", {{"sort  ", "in.txt", "uit.txt", false}}},
    {"dir | more", {{"dir ", {}, {}, false}, {" more", {}, {}, false}}},
    {"type a|more>b", {{"type a", {}, {}, false}, {"more", {}, "b", false}}},
    {"echo \"a > b | c\"", {{"echo \"a > b | c\"", {}, {}, false}}},
    {"type x > \"mijn lijst.txt\"", {{"type x ", {}, "mijn lijst.txt", false}}},
    {"echo a > b > c", {{"echo a  ", {}, "c", false}}},  // the last one counts, as in DOS
};

// GoogleTest finds this by the argument's type and shows the line instead of the raw bytes of the
// row.
void PrintTo(const LinesSplitIntoStagesCase& c, std::ostream* out) {
    *out << c.line;
}

// One test per row, so that one runs alone.
class Redirection : public testing::TestWithParam<LinesSplitIntoStagesCase> {};

TEST_P(Redirection, LinesSplitIntoStages) {
    const LinesSplitIntoStagesCase& c = GetParam();
    SCOPED_TRACE(c.line);
    std::optional<std::vector<Stage>> stages = split_pipeline(c.line);
    // Both assertions stop the test, because the loop dereferences the result and uses one index
    // for both lists.
    ASSERT_TRUE(stages.has_value());
    ASSERT_EQ(stages->size(), c.stages.size());
    for (std::size_t i = 0; i < stages->size(); ++i) {
        EXPECT_EQ((*stages)[i].command, c.stages[i].command);
        EXPECT_EQ((*stages)[i].input, c.stages[i].input);
        EXPECT_EQ((*stages)[i].output, c.stages[i].output);
        EXPECT_EQ((*stages)[i].append, c.stages[i].append);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Redirection, testing::ValuesIn(kLinesSplitIntoStagesCases),
                         [](const testing::TestParamInfo<LinesSplitIntoStagesCase>& row) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // which a line such as "echo a>b" is not. So the name is made by
                             // row_name_in from the table, the row's index and the text the lambda
                             // picks.
                             return karvelon::testing_support::row_name_in(
                                 kLinesSplitIntoStagesCases, row.index,
                                 [](const LinesSplitIntoStagesCase& c) { return c.line; });
                         });

TEST(Redirection, ASignWithoutItsNameOrCommandIsRefused) {
    // One bad stage refuses the whole line, with no partial list of stages. A name of blanks alone
    // counts as missing, and in "dir > | more" the "|" does not serve as the file name.
    for (const char* line : {"dir >", "dir > ", "type <", "dir >>", "| more", "dir |",
                             "dir | | more", "dir > | more"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(split_pipeline(line).has_value());
    }
}

struct Case {
    const char* name;
    Device device;
};

// Only the last part of a path counts, without its extension: "C:\TMP\NUL" and "NUL.TXT" are the
// null device, while "nul/x" is an ordinary name. That part must match as a whole, so "console"
// and "CON2" are no devices although both begin with "con".
const Case kCases[] = {
    {"con", Device::console},  {"CON", Device::console},       {"nul", Device::null},
    {"NUL.TXT", Device::null}, {"C:\\TMP\\NUL", Device::null}, {"prn", Device::printer},
    {"LPT2", Device::printer}, {"aux", Device::serial},        {"COM1", Device::serial},
    {"console", Device::none}, {"null", Device::none},         {"CON2", Device::none},
    {"nul/x", Device::none},   {"a.txt", Device::none},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class RedirectionDevices : public testing::TestWithParam<Case> {};

TEST_P(RedirectionDevices, DeviceNamesInAnyCaseWithOrWithoutExtension) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_of(c.name), c.device);
}

INSTANTIATE_TEST_SUITE_P(Rows, RedirectionDevices, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

}  // namespace
}  // namespace karvelon::interpreter
