// A large received part being copied into B when the operator, or the
// system, interrupts: Ctrl-C at the terminal, or a signal to the interpreter
// doing the copy or to the tool itself. The copy is caught with its target
// open and held still while the signal is sent, so that the interruption
// lands in the middle of it. Afterwards no file is lost and nothing is left
// that is not a complete copy: no part-written file, no hidden temporary.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/operator_run.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::holds_content;
using testing_support::snapshot_tree;
using testing_support::TreeEntry;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPartSize = std::size_t{64} << 20;

// The state letter of a process ('R', 'S', 'T', 'Z', ...), 0 when it is gone.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '\0';
}

pid_t parent_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) return -1;
    return static_cast<pid_t>(std::strtol(line.c_str() + close + 4, nullptr, 10));
}

std::string command_line(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : text) {
        if (c == '\0') c = ' ';
    }
    return text;
}

// The child of `parent` whose command line holds `text`.
std::optional<pid_t> child_running(pid_t parent, const std::string& text) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        if (parent_of(pid) == parent && command_line(pid).find(text) != std::string::npos) {
            return pid;
        }
    }
    return std::nullopt;
}

// Whether the process has a file open inside `directory`.
bool writes_into(pid_t pid, const fs::path& directory) {
    std::error_code error;
    const std::string prefix = directory.string() + "/";
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(prefix)) return true;
    }
    return false;
}

enum class Recipient {
    Terminal,     // Ctrl-C typed, so the terminal signals its foreground
    Interpreter,  // the interpreter that is copying
    Tool,         // the tool, which waits for the interpreter
};

struct Interruption {
    const char* name;
    Recipient recipient;
    int signal_number;
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

class InterruptedDialogueCopy : public testing::TestWithParam<Interruption> {};

TEST_P(InterruptedDialogueCopy, LeavesNoFileLostAndNoPartialCopy) {
    const Interruption& interruption = GetParam();
    OperatorTree tree;
    {
        // Not zeros, so that no copy can skip the data as a hole.
        std::ofstream out(tree.start() / "BIG.P01", std::ios::binary);
        std::string block(std::size_t{1} << 20, '\0');
        std::uint32_t state = 12345;
        for (char& c : block) {
            state = state * 1103515245U + 12345U;
            c = static_cast<char>(state >> 24);
        }
        for (std::size_t written = 0; written < kPartSize; written += block.size()) out << block;
        ASSERT_TRUE(out.flush());
    }
    Choices choices;
    choices.base = "BIG";
    const fs::path b = tree.start() / "BIG";

    const auto before = snapshot_tree(tree.root());
    PtySession session(25, 80);
    session.start(tree.launcher());
    std::string caught;
    std::optional<pid_t> copying;
    const auto interrupt = [&] {
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            session.pump();
            if (!copying) copying = child_running(session.pid(), "copy BIG.p* BIG");
            if (copying && writes_into(*copying, b)) break;
            if (copying && process_state(*copying) == '\0') return;
        }
        if (!copying || !writes_into(*copying, b)) return;
        // Held still, so that the signal finds the copy unfinished.
        ::kill(*copying, SIGSTOP);
        while (process_state(*copying) != 'T' && Clock::now() < deadline) {
        }
        caught = "caught with its target open";
        switch (interruption.recipient) {
            case Recipient::Terminal:
                session.send("\x03");
                break;
            case Recipient::Interpreter:
                ::kill(*copying, interruption.signal_number);
                break;
            case Recipient::Tool:
                ::kill(session.pid(), interruption.signal_number);
                break;
        }
        ::kill(*copying, SIGCONT);
        // A copy left running by a killed tool ends on its own.
        while (process_state(*copying) != '\0' && process_state(*copying) != 'Z' &&
               Clock::now() < deadline) {
            session.pump();
        }
    };
    const DialogueResult result = walk_dialogue(session, choices, 60s, interrupt);
    ASSERT_EQ(caught, "caught with its target open") << "the copy ended before it was seen\n"
                                                     << result.screen;
    ASSERT_TRUE(result.ended) << "waiting for " << result.missing_prompt << "\n" << result.screen;
    if (interruption.recipient != Recipient::Tool) {
        // Only the command was interrupted: the dialogue went on to its end.
        EXPECT_EQ(result.missing_prompt, "") << result.screen;
    }

    const auto after = snapshot_tree(tree.root());
    for (const std::string& fault : lost_or_changed(tree, choices, before, after)) {
        ADD_FAILURE() << fault;
    }
    // Whatever was added is a whole copy of a file that was there before.
    for (const auto& [path, entry] : after) {
        if (before.contains(path) || entry.kind != TreeEntry::Kind::File) continue;
        EXPECT_TRUE(holds_content(before, entry))
            << path << " (" << describe(entry) << ") is no complete copy";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedDialogueCopy,
    testing::Values(Interruption{"CtrlCAtTheTerminal", Recipient::Terminal, SIGINT},
                    Interruption{"SigintToTheInterpreter", Recipient::Interpreter, SIGINT},
                    Interruption{"SigtermToTheInterpreter", Recipient::Interpreter, SIGTERM},
                    Interruption{"SighupToTheInterpreter", Recipient::Interpreter, SIGHUP},
                    Interruption{"SigkillToTheInterpreter", Recipient::Interpreter, SIGKILL},
                    Interruption{"SigtermToTheTool", Recipient::Tool, SIGTERM},
                    Interruption{"SighupToTheTool", Recipient::Tool, SIGHUP},
                    Interruption{"SigkillToTheTool", Recipient::Tool, SIGKILL}),
    [](const testing::TestParamInfo<Interruption>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace karvelon::pty
