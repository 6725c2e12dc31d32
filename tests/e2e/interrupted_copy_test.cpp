// A run interrupted where a half-done file could be left: a large received
// part being copied into B, or auto7 asking whether to replace a file with
// what it decoded. The interruption is Ctrl-C at the terminal, or a signal to
// the program at work or to the tool itself. Afterwards no file is lost and
// nothing is left that is not a complete copy: no part-written file, no
// hidden temporary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/operator_run.h"
#include "tests/harness/process_table.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::all_processes;
using testing_support::children_of;
using testing_support::command_line;
using testing_support::holds_content;
using testing_support::is_running;
using testing_support::open_files;
using testing_support::proc_file;
using testing_support::process_stat;
using testing_support::process_state;
using testing_support::process_stopped;
using testing_support::snapshot_tree;
using testing_support::TreeEntry;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPartSize = std::size_t{96} << 20;

pid_t parent_of(pid_t pid) {
    const auto stat = process_stat(pid);
    return stat ? stat->parent : -1;
}

// The child of `parent` whose command line holds `text`.
std::optional<pid_t> child_running(pid_t parent, const std::string& text) {
    // The parent's own list first: a scan of every process can take longer,
    // on a busy machine, than the copy that is to be caught.
    const std::string own = std::to_string(parent);
    if (fs::exists("/proc/" + own + "/task/" + own + "/children")) {
        for (pid_t pid : children_of(parent)) {
            if (command_line(pid).find(text) != std::string::npos) return pid;
        }
        return std::nullopt;
    }
    for (pid_t pid : all_processes()) {
        if (parent_of(pid) == parent && command_line(pid).find(text) != std::string::npos) {
            return pid;
        }
    }
    return std::nullopt;
}

// Whether the process ignores or holds back the signal, so that sending it
// changes nothing for now.
bool disregards(pid_t pid, int signal_number) {
    std::istringstream in(proc_file(pid, "status"));
    unsigned long long disregarded = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("SigIgn:") || line.starts_with("SigBlk:")) {
            disregarded |= std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return (disregarded >> (signal_number - 1) & 1U) != 0;
}

bool descends_from(pid_t pid, pid_t ancestor) {
    for (int depth = 0; depth < 8 && pid > 1; ++depth) {
        pid = parent_of(pid);
        if (pid == ancestor) return true;
    }
    return false;
}

// A process below `ancestor` whose command line holds `text`.
std::optional<pid_t> descendant_running(pid_t ancestor, const std::string& text) {
    for (pid_t pid : all_processes()) {
        if (descends_from(pid, ancestor) && command_line(pid).find(text) != std::string::npos) {
            return pid;
        }
    }
    return std::nullopt;
}

// The process runs only when the test's own work leaves it the core: the
// lowest priority within its terminal session and, where the scheduler
// shares the core out by session first, for its session too.
void yield_to_the_watch(pid_t pid) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
    std::ofstream("/proc/" + std::to_string(pid) + "/autogroup") << 19;
}

// Whether the process has a file open inside `directory`.
bool writes_into(pid_t pid, const fs::path& directory) {
    const std::string prefix = directory.string() + "/";
    return std::ranges::any_of(open_files(pid), [&](const fs::path& target) {
        return target.string().starts_with(prefix);
    });
}

// Whatever a run added is a whole copy of a file that was there before.
void expect_only_whole_copies_added(const testing_support::TreeSnapshot& before,
                                    const testing_support::TreeSnapshot& after) {
    for (const auto& [path, entry] : after) {
        if (before.contains(path) || entry.kind != TreeEntry::Kind::File) continue;
        EXPECT_TRUE(holds_content(before, entry))
            << path << " (" << describe(entry) << ") is no complete copy";
    }
}

// No file of the operator's is lost or changed, and whatever the run added is
// a whole copy of a file that was there before.
void expect_nothing_lost(const OperatorTree& tree, const Choices& choices,
                         const testing_support::TreeSnapshot& before) {
    const auto after = snapshot_tree(tree.root());
    for (const std::string& fault : lost_or_changed(tree, choices, before, after)) {
        ADD_FAILURE() << fault;
    }
    expect_only_whole_copies_added(before, after);
}

enum class Recipient {
    Terminal,     // Ctrl-C typed, so the terminal signals its foreground
    Interpreter,  // the interpreter that is copying
    Tool,         // the tool, which waits for the interpreter
    Auto7,        // auto7, waiting for its question's answer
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

    // The interpreter that is to copy stops itself before it starts, so that
    // the watch below finds it however busy the core is; let go, it yields to
    // the watch, so that it cannot run to its end between two looks.
    const testing_support::TemporaryDirectory bin;
    const fs::path comspec = bin.path() / "held-cmd";
    write_script(comspec,
                 std::string("[ \"$1\" = '/C copy BIG.p* BIG' ] && kill -STOP $$\nexec '") +
                     testing_support::kInterpreterPath + "' \"$@\"\n");
    Command launcher = tree.launcher();
    launcher.environment.push_back("COMSPEC=" + comspec.string());

    const auto before = snapshot_tree(tree.root());
    PtySession session(25, 80);
    session.start(launcher);
    std::string caught;
    std::optional<pid_t> copying;
    const auto interrupt = [&] {
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline && !(copying && process_stopped(*copying))) {
            session.pump();
            if (!copying) copying = child_running(session.pid(), "copy BIG.p* BIG");
        }
        if (!copying || !process_stopped(*copying)) return;
        yield_to_the_watch(*copying);
        ::kill(*copying, SIGCONT);
        while (Clock::now() < deadline) {
            session.pump();
            if (writes_into(*copying, b)) break;
            if (!process_state(*copying)) return;
        }
        if (!copying || !writes_into(*copying, b)) return;
        // Held still, so that the signal finds the copy unfinished.
        ::kill(*copying, SIGSTOP);
        while (!process_stopped(*copying) && Clock::now() < deadline) {
        }
        caught = "caught with its target open";
        switch (interruption.recipient) {
            case Recipient::Terminal:
                session.send("\x03");
                break;
            case Recipient::Interpreter:
            case Recipient::Auto7:
                ::kill(*copying, interruption.signal_number);
                break;
            case Recipient::Tool:
                ::kill(session.pid(), interruption.signal_number);
                break;
        }
        ::kill(*copying, SIGCONT);
        // A copy left running by a killed tool ends on its own; the wait
        // leaves it the core.
        session.wait_until([&] { return !is_running(*copying); },
                           std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::max(deadline - Clock::now(), Clock::duration::zero())));
    };
    const DialogueResult result = walk_dialogue(session, choices, 60s, interrupt);
    ASSERT_EQ(caught, "caught with its target open") << "the copy ended before it was seen\n"
                                                     << result.screen;
    ASSERT_TRUE(result.ended) << "waiting for " << result.missing_prompt << "\n" << result.screen;
    if (interruption.recipient != Recipient::Tool) {
        // Only the command was interrupted: the dialogue went on to its end.
        EXPECT_EQ(result.missing_prompt, "") << result.screen;
    }

    expect_nothing_lost(tree, choices, before);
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

// auto7 decoding into a B that already holds a file of the operator's under
// the decoded name: it asks before it replaces it, and the interruption comes
// while the question waits, the decoded data already in hand.
class InterruptedAuto7Question : public testing::TestWithParam<Interruption> {};

TEST_P(InterruptedAuto7Question, LeavesNoFileLostAndNoPartialFile) {
    const Interruption& interruption = GetParam();
    OperatorTree tree;
    for (const char* part : {"data.p01", "data.p02", "data.p03"}) {
        fs::copy_file(fs::path(KARVELON_FIXTURE_DIR) / "7plus/data" / part, tree.start() / part);
    }
    fs::create_directory(tree.start() / "data");
    write_file(tree.start() / "data/data.bin", "the operator's own data.bin\n");
    Choices choices;
    choices.base = "data";

    const auto before = snapshot_tree(tree.root());
    PtySession session(25, 80);
    session.start(tree.launcher());
    constexpr std::string_view kQuestion = "Overschrijven? (j/n)";
    std::string caught;
    const auto interrupt = [&] {
        const auto shows = [&] {
            const std::string& output = session.output();
            return output.find(kQuestion) != std::string::npos &&
                   session.row_text(session.cursor().row).find(kQuestion) != std::string::npos;
        };
        if (!session.wait_until(shows, 20s)) return;
        const auto asking = descendant_running(session.pid(), "auto7");
        if (!asking) return;
        caught = "caught at its question";
        switch (interruption.recipient) {
            case Recipient::Terminal:
                session.send("\x03");
                break;
            case Recipient::Interpreter:
            case Recipient::Auto7:
                // Ignored, the signal leaves the question to be answered.
                if (disregards(*asking, interruption.signal_number)) {
                    caught += ", which disregards the signal";
                    return;
                }
                ::kill(*asking, interruption.signal_number);
                break;
            case Recipient::Tool:
                ::kill(session.pid(), interruption.signal_number);
                break;
        }
        // The question is done with once something else is shown after it
        // or the tool has ended; it must not be answered as well.
        const std::size_t asked_at = session.output().rfind(kQuestion) + kQuestion.size();
        session.wait_until(
            [&] {
                std::string after = session.output().substr(asked_at);
                // The terminal's echo of Ctrl-C is not an answer.
                for (auto at = after.find("^C"); at != std::string::npos; at = after.find("^C")) {
                    after.erase(at, 2);
                }
                return !session.running() || std::any_of(after.begin(), after.end(), [](char c) {
                    return std::isalpha(static_cast<unsigned char>(c)) != 0;
                });
            },
            20s);
    };
    const DialogueResult result = walk_dialogue(session, choices, 60s, interrupt);
    ASSERT_TRUE(caught.starts_with("caught at its question")) << result.screen;
    if (caught != "caught at its question") std::cout << "auto7 " << caught << std::endl;
    ASSERT_TRUE(result.ended) << "waiting for " << result.missing_prompt << "\n" << result.screen;
    if (interruption.recipient != Recipient::Tool) {
        EXPECT_EQ(result.missing_prompt, "") << result.screen;
    }

    expect_nothing_lost(tree, choices, before);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedAuto7Question,
    testing::Values(Interruption{"CtrlCAtTheTerminal", Recipient::Terminal, SIGINT},
                    Interruption{"SigintToAuto7", Recipient::Auto7, SIGINT},
                    Interruption{"SigtermToAuto7", Recipient::Auto7, SIGTERM},
                    Interruption{"SighupToAuto7", Recipient::Auto7, SIGHUP},
                    Interruption{"SigkillToAuto7", Recipient::Auto7, SIGKILL},
                    Interruption{"SigtermToTheTool", Recipient::Tool, SIGTERM},
                    Interruption{"SighupToTheTool", Recipient::Tool, SIGHUP},
                    Interruption{"SigkillToTheTool", Recipient::Tool, SIGKILL}),
    [](const testing::TestParamInfo<Interruption>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace karvelon::pty
