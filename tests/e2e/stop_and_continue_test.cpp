// Back from a stop, the screen is the tool's again: whatever the shell wrote
// meanwhile ("Stopped", "fg") is drawn over from the cell model, with the
// cursor where it was and shown or hidden as it was; at a question and while
// a command runs, however the stop and the continue came.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "tests/harness/process_table.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

// What a job-control shell writes while the job is stopped and brought back.
constexpr std::string_view kShellLines =
    "\r\n[1]+  Stopped                 karvelon\r\n$ fg\r\nkarvelon\r\n";

struct Screen {
    std::vector<Cell> cells;
    Position cursor;
    bool cursor_visible = false;
};

Screen screen_of(const PtySession& session) {
    Screen screen{{}, session.cursor(), session.cursor_visible()};
    for (int row = 1; row <= session.rows(); ++row) {
        for (int column = 1; column <= session.columns(); ++column) {
            screen.cells.push_back(session.cell(row, column));
        }
    }
    return screen;
}

// The same glyphs and colours in every cell (a blank only by its
// background, which is all it shows), and the same cursor.
bool same_screen(const PtySession& session, const Screen& expected) {
    const Screen now = screen_of(session);
    if (now.cursor != expected.cursor || now.cursor_visible != expected.cursor_visible) {
        return false;
    }
    for (std::size_t i = 0; i < now.cells.size(); ++i) {
        const Cell& a = now.cells[i];
        const Cell& b = expected.cells[i];
        if (a.blank() != b.blank() || a.background != b.background) return false;
        if (!a.blank() &&
            (a.glyph != b.glyph || a.foreground != b.foreground || a.blink != b.blink)) {
            return false;
        }
    }
    return true;
}

enum class Stop { by_tstp, by_stop };

struct StopCase {
    const char* name;
    Stop how;
    int signal() const { return how == Stop::by_tstp ? SIGTSTP : SIGSTOP; }
};

class StopAndContinue : public testing::TestWithParam<StopCase> {
  protected:
    // The tool as a job-control shell's foreground job, so that a stop stops it.
    void start(const Command& tool) {
        Command job = tool;
        job.arguments.insert(job.arguments.begin(), job.program.string());
        job.program = KARVELON_FOREGROUND_JOB;
        session_.start(job);
    }

    pid_t tool() const {
        const std::vector<pid_t> children = testing_support::children_of(session_.pid());
        return children.size() == 1 ? children.front() : -1;
    }

    // Stops the tool's whole job, lets the "shell" write, and continues it.
    void stop_and_continue(pid_t job) {
        ASSERT_GT(job, 0);
        ASSERT_EQ(::kill(-job, GetParam().signal()), 0);
        ASSERT_TRUE(session_.wait_until([&] { return testing_support::process_stopped(job); }))
            << "the tool did not stop\n"
            << session_.dump();
        session_.pump();
        session_.preload_screen(kShellLines);
        ASSERT_EQ(::kill(-job, SIGCONT), 0);
    }

    void end(pid_t job) {
        ASSERT_EQ(::kill(job, SIGTERM), 0);
        const auto status = session_.wait_for_exit();
        ASSERT_TRUE(status.has_value()) << session_.dump();
        EXPECT_TRUE(status->exited_with(0)) << *status;
    }

    PtySession session_{25, 80};
};

TEST_P(StopAndContinue, AtAQuestionTheScreenAndTheAnswerComeBack) {
    ToolFixture fixture;
    start(fixture.command());
    ASSERT_TRUE(wait_for_prompt(session_, 21, 1, kDecodePrompt)) << session_.dump();
    session_.send("ab");
    ASSERT_TRUE(session_.wait_until([&] {
        return session_.cursor_moved_since_keys() &&
               session_.text(21, 1, static_cast<int>(kDecodePrompt.size()) + 2) ==
                   std::string(kDecodePrompt) + "ab";
    })) << session_.dump();
    const Screen before = screen_of(session_);
    const pid_t job = tool();
    ASSERT_NO_FATAL_FAILURE(stop_and_continue(job));
    EXPECT_TRUE(session_.wait_until([&] { return same_screen(session_, before); }))
        << session_.dump();
    // The answer goes on where it was.
    session_.send("c");
    EXPECT_TRUE(session_.wait_until([&] {
        return session_.cursor_moved_since_keys() &&
               session_.text(21, 1, static_cast<int>(kDecodePrompt.size()) + 3) ==
                   std::string(kDecodePrompt) + "abc";
    })) << session_.dump();
    end(job);
}

// The command's own output is not the tool's to know: the screen comes back
// as the tool drew it, the cursor shown at its output position, where the
// command goes on writing.
TEST_P(StopAndContinue, DuringACommandTheToolsScreenComesBack) {
    ToolFixture fixture;
    const auto interpreter = fixture.root() / "interpreter";
    write_script(interpreter,
                 "case \"$1\" in \"/C md \"*) printf BEZIG; exec sleep 60;; esac\nexit 0\n");
    start(fixture.command(interpreter.string()));
    ASSERT_TRUE(answer_prompt(session_, 21, 1, kDecodePrompt, "j")) << session_.dump();
    ASSERT_TRUE(answer_prompt(session_, 24, 1, kExtensionPrompt, "1")) << session_.dump();
    ASSERT_TRUE(answer_prompt(session_, 23, 11, kBasePrompt, "TEST")) << session_.dump();
    ASSERT_TRUE(session_.wait_until([&] { return session_.text(24, 1, 5) == "BEZIG"; }))
        << session_.dump();
    Screen model = screen_of(session_);
    // Without the command's word, row 24 is blank in the model.
    for (int column = 0; column < 5; ++column) {
        Cell& cell = model.cells[std::size_t{23} * 80 + static_cast<std::size_t>(column)];
        cell.code_point = U' ';
        cell.glyph = " ";
    }
    model.cursor = Position{24, 1};
    model.cursor_visible = true;
    const pid_t job = tool();
    ASSERT_NO_FATAL_FAILURE(stop_and_continue(job));
    EXPECT_TRUE(session_.wait_until([&] { return same_screen(session_, model); }))
        << session_.dump();
    end(job);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopAndContinue,
                         testing::Values(StopCase{"sigtstp", Stop::by_tstp},
                                         StopCase{"sigstop", Stop::by_stop}),
                         [](const testing::TestParamInfo<StopCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace karvelon::pty
