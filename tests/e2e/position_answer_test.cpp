// The tool asks the terminal where its cursor stands as it starts. When keys
// typed ahead end the run before the answer has come in, the answer must
// still be taken in by the tool: left in the terminal's queue it reaches the
// shell as typed keys (bash shows "1R" on its command line).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/harness/row_name.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::string_view typed_ahead;  // answers that end the run, each with its Enter
    int echoed_lines;              // rows the terminal's own echo of them takes
};

// The row holding text, or 0.
int row_with(const PtySession& session, std::string_view text) {
    for (int row = 1; row <= session.rows(); ++row) {
        if (session.row_text(row).find(text) != std::string::npos) return row;
    }
    return 0;
}

// What the shell read, as the probe shows it between "REST:" and ":".
std::optional<std::string> rest_shown(const PtySession& session) {
    const int row = row_with(session, "REST:");
    if (row == 0) return std::nullopt;
    const std::string line = session.row_text(row);
    const std::size_t from = line.find("REST:") + 5;
    const std::size_t to = line.find(':', from);
    if (to == std::string::npos) return std::nullopt;
    return line.substr(from, to - from);
}

const Case kCases[] = {
    {"no at the decode question: the quick ending", "n\r", 1},
    {"choice 3: the common ending runs cd..", "j\r3\r", 2},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class PositionAnswer : public testing::TestWithParam<Case> {};

TEST_P(PositionAnswer, NeverReachesTheShellAfterARunEndedByKeysTypedAhead) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    ToolFixture fixture;
    const fs::path gate = fixture.root() / "gate";
    // Before the tool: a marker, then a wait until the keys are typed.
    // After it: what the shell would read next, as hex bytes, once the
    // test has typed X and Enter for it.
    Command command = fixture.command();
    command.arguments = {
        "-c",
        "printf KLAAR; while [ ! -e '" + gate.string() +
            "' ]; do sleep 0.01; done; \"$0\"; printf LEES; IFS= read -r line; "
            "printf 'REST:%s:' \"$(printf %s \"$line\" | od -An -tx1 | tr -d ' \\n')\"",
        command.program.string()};
    command.program = "/bin/sh";
    PtySession session(25, 80);
    session.start(command);
    ASSERT_TRUE(session.wait_until([&] {
        return session.text(1, 1, 5) == "KLAAR" && session.cursor() == Position{1, 6};
    })) << session.dump();
    session.send(c.typed_ahead);
    // The terminal's echo shows the keys are queued before the tool starts.
    ASSERT_TRUE(session.wait_until([&] {
        return session.cursor() == Position{1 + c.echoed_lines, 1};
    })) << session.dump();
    write_file(gate, "");
    ASSERT_TRUE(session.wait_until([&] { return row_with(session, "LEES") != 0; }))
        << "the run typed ahead did not end\n"
        << session.dump();
    if (row_with(session, "REST:") == 0) session.send("X\r");
    ASSERT_TRUE(session.wait_until([&] { return rest_shown(session).has_value(); }))
        << session.dump();
    // 58 is the X typed for the shell, and nothing before it.
    EXPECT_EQ(*rest_shown(session), "58") << session.dump();
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
}

INSTANTIATE_TEST_SUITE_P(Rows, PositionAnswer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name(row.param.name);
                         });

}  // namespace
}  // namespace karvelon::pty
