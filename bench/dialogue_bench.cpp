// One whole dialogue through bin/karvelon, with 10,000 other files in the
// starting directory: a real 7PLUS set of a ZIP archive decoded and unpacked
// by menu choice 1, answered as soon as each question is on the screen.
// Against bench/dialogue.sh, dash doing the same file work in the same kind
// of terminal. Also the tool's peak memory over the whole dialogue (VmHWM,
// read at each question and by the interpreter's wrapper before each
// command) and the bytes the tool itself writes for each screen.
//
// Run: build/.../bench/dialogue_bench [rounds, default 5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/raw_pty.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::bench::RawPty;

const fs::path kBuild = KARVELON_BUILD_DIR;
const fs::path kSets = fs::path(KARVELON_SOURCE_DIR) / "tests/fixtures/7plus";
constexpr int kOtherFiles = 10000;

// Markers that the interpreter's wrapper writes around each command: an APC
// string, which terminals ignore, so that the tool's bytes can be told
// from the commands'.
constexpr std::string_view kCommandStarts = "\x1b_karvelon-command\x1b\\";
constexpr std::string_view kCommandEnds = "\x1b_karvelon-done\x1b\\";

struct Question {
    const char* name;
    std::string_view shown;  // the question's text, up to its "?"
    const char* answer;
};
const Question kQuestions[] = {
    {"decode question", "decoderen: j/n?", "j\r"},
    {"extension question", "EXTENSIE:?", "1\r"},
    {"base-name question", "Naam 7PL-file(s) zonder extensie:?", "archive\r"},
    {"unpack question", "Bestand uitpakken: j/n?", "j\r"},
    {"unpacking menu", "Nummer: ?", "1\r"},
    {"archive-name question", "Naam van ZIP-bestand zonder extensie:?", "archive\r"},
};
constexpr std::string_view kCursorShown = "\x1b[?25h";

void make_start(const fs::path& start) {
    fs::create_directories(start);
    for (const char* part : {"archive.p01", "archive.p02", "archive.p03"}) {
        fs::copy_file(kSets / "archive-parts" / part, start / part);
    }
    std::ofstream(start / "7plus.exe") << "stand-in\n";
    std::ofstream(start / "auto7.exe") << "stand-in\n";
    char name[32];
    for (int i = 0; i < kOtherFiles; ++i) {
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        std::ofstream(start / name) << i;
    }
}

std::vector<std::string> base_environment() {
    return {"TERM=xterm", "HOME=/nonexistent", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
}

struct ToolRun {
    double ms = 0;
    long peak_kb = 0;
    std::vector<std::size_t> screen_bytes;  // the tool's own, per screen
    std::string output;
};

ToolRun run_tool(const fs::path& start, const fs::path& wrapper_log, bool with_wrapper) {
    auto environment = base_environment();
    if (with_wrapper) environment.push_back("COMSPEC=" + (start.parent_path() / "cmd").string());
    RawPty pty({(kBuild / "bin/karvelon").string()}, environment, start.string());
    ToolRun run;
    // Answered as a terminal answers the tool's question where its cursor is.
    std::size_t at = pty.read_until("\x1b[6n", 0);
    pty.send("\x1b[1;1R");
    for (const Question& question : kQuestions) {
        at = pty.read_until(question.shown, at);
        at = pty.read_until(kCursorShown, at);
        run.peak_kb = std::max(run.peak_kb, karvelon::bench::peak_kb(pty.pid()));
        pty.send(question.answer);
    }
    const auto end = pty.wait_for_exit();
    run.ms = karvelon::bench::milliseconds(end - pty.started());
    run.output = pty.output();
    if (with_wrapper) {
        std::ifstream log(wrapper_log);
        for (std::string line; std::getline(log, line);) {
            if (line.rfind("VmHWM:", 0) == 0) {
                run.peak_kb = std::max(run.peak_kb, std::strtol(line.c_str() + 6, nullptr, 10));
            }
        }
    }
    return run;
}

// The tool's own bytes, split at the questions: from one answer to the
// next question's cursor, the commands' output left out.
std::vector<std::size_t> tool_bytes_per_screen(const std::string& output) {
    std::vector<std::size_t> screens;
    std::size_t counted = 0;
    std::size_t at = 0;
    auto count_until = [&](std::size_t end) {
        while (at < end) {
            const std::size_t command = output.find(kCommandStarts, at);
            if (command == std::string::npos || command >= end) {
                counted += end - at;
                at = end;
                return;
            }
            counted += command - at;
            const std::size_t done = output.find(kCommandEnds, command);
            at = done == std::string::npos ? output.size() : done + kCommandEnds.size();
        }
    };
    for (const Question& question : kQuestions) {
        std::size_t shown = output.find(question.shown, at);
        shown = output.find(kCursorShown, shown);
        count_until(shown + kCursorShown.size());
        screens.push_back(counted);
        counted = 0;
    }
    count_until(output.size());
    screens.push_back(counted);
    return screens;
}

double run_dash(const fs::path& start) {
    auto environment = base_environment();
    environment.push_back("AUTO7=" + (kBuild / "libexec/karvelon/companions/auto7").string());
    RawPty pty({"/usr/bin/dash", KARVELON_SOURCE_DIR "/bench/dialogue.sh"}, environment,
               start.string());
    const auto end = pty.wait_for_exit();
    return karvelon::bench::milliseconds(end - pty.started());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds =
        argc > 1 ? static_cast<int>(std::clamp(std::strtol(argv[1], nullptr, 10), 1L, 1000L)) : 5;
    karvelon::testing_support::TemporaryDirectory root;
    const fs::path log = root.path() / "wrapper.log";
    {
        std::ofstream wrapper(root.path() / "cmd");
        wrapper << "#!/bin/sh\n"
                << "grep VmHWM /proc/$PPID/status >>'" << log.string() << "'\n"
                << "printf '\\033_karvelon-command\\033\\\\' >/dev/tty\n"
                << "'" << (kBuild / "libexec/karvelon/karvelon-cmd").string() << "' \"$@\"\n"
                << "status=$?\n"
                << "printf '\\033_karvelon-done\\033\\\\' >/dev/tty\n"
                << "exit $status\n";
    }
    fs::permissions(root.path() / "cmd", fs::perms::owner_all);

    std::vector<double> tool_ms;
    std::vector<double> dash_ms;
    long peak = 0;
    std::vector<std::size_t> screens;
    for (int round = 0; round < rounds; ++round) {
        // A fresh starting directory for each, as the dialogue moves files.
        const fs::path tool_start = root.path() / ("tool" + std::to_string(round));
        const fs::path dash_start = root.path() / ("dash" + std::to_string(round));
        make_start(tool_start);
        make_start(dash_start);
        tool_ms.push_back(run_tool(tool_start, log, false).ms);
        dash_ms.push_back(run_dash(dash_start));
        if (!fs::exists(tool_start / "archive/readme.txt") ||
            !fs::exists(dash_start / "archive/readme.txt")) {
            std::fprintf(stderr, "a dialogue did not unpack the archive\n");
            return 1;
        }
        fs::remove_all(tool_start);
        fs::remove_all(dash_start);
    }
    {
        // Once more through the wrapper, for the memory and the bytes per screen.
        const fs::path start = root.path() / "measured";
        make_start(start);
        const ToolRun run = run_tool(start, log, true);
        peak = run.peak_kb;
        screens = tool_bytes_per_screen(run.output);
    }

    const auto [tool_low, tool_high] = std::minmax_element(tool_ms.begin(), tool_ms.end());
    const auto [dash_low, dash_high] = std::minmax_element(dash_ms.begin(), dash_ms.end());
    std::printf("whole dialogue, %d other files, %d rounds, interleaved\n", kOtherFiles, rounds);
    std::printf("  karvelon median %.1f ms (%.1f-%.1f), dash median %.1f ms (%.1f-%.1f)\n",
                median(tool_ms), *tool_low, *tool_high, median(dash_ms), *dash_low, *dash_high);
    std::printf("  tool's own bytes per screen, up to each question's cursor:\n");
    for (std::size_t i = 0; i < screens.size(); ++i) {
        std::printf("    %-22s %zu\n", i < std::size(kQuestions) ? kQuestions[i].name : "ending",
                    screens[i]);
    }
    char text[2][32];
    std::snprintf(text[0], sizeof text[0], "%.1f ms", median(tool_ms));
    std::snprintf(text[1], sizeof text[1], "%.1f ms", median(dash_ms));
    karvelon::bench::table_row("whole dialogue, 10,000 files, vs dash script", text[0], text[1],
                               median(tool_ms) / median(dash_ms), 1.3);
    std::snprintf(text[0], sizeof text[0], "%ld kB", peak);
    karvelon::bench::table_row("tool peak memory, whole dialogue (limit)", text[0], "1536 kB",
                               static_cast<double>(peak) / 1536.0, 1.0);
    return 0;
}
