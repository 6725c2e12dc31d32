// From start to the decode question: the bytes the tool writes to the
// terminal, the time until the question is on the screen, and peak memory;
// side by side with a minimal static program that writes the fewest bytes
// that show the same screen. Run: build/.../bench/opening_screen_bench [runs]
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/opening_screen_bytes.h"
#include "tests/harness/pty_session.h"

namespace {

using karvelon::pty::Command;
using karvelon::pty::PtySession;
using clock_type = std::chrono::steady_clock;

constexpr std::string_view kPrompt = "     7PL-file(s) decoderen: j/n? ";

bool prompt_shown(const PtySession& s) {
    return s.text(21, 1, static_cast<int>(kPrompt.size())) == kPrompt && s.cursor_visible() &&
           s.cursor() == karvelon::pty::Position{21, static_cast<int>(kPrompt.size()) + 1};
}

long peak_rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

struct Sample {
    double milliseconds;
    std::size_t bytes;
    long peak_kb;
    bool same_screen;
};

Sample run_once(const std::string& program, const PtySession* reference) {
    PtySession session(25, 80);
    Command command{.program = program,
                    .arguments = {},
                    .environment = karvelon::pty::terminal_environment(),
                    .working_directory = {},
                    .stdout_file = {}};
    command.environment.push_back("COMSPEC=/bin/true");
    const auto start = clock_type::now();
    session.start(command);
    if (!session.wait_until([&] { return prompt_shown(session); })) {
        std::fprintf(stderr, "%s: no prompt\n%s", program.c_str(), session.dump().c_str());
        std::exit(1);
    }
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    Sample sample{ms, session.output().size(), peak_rss_kb(session.pid()), true};
    if (reference) {
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const auto a = session.cell(row, column);
                const auto b = reference->cell(row, column);
                if (a.blank() != b.blank() ||
                    (!a.blank() &&
                     (a.glyph != b.glyph || a.foreground != b.foreground || a.blink != b.blink)) ||
                    a.background != b.background) {
                    sample.same_screen = false;
                }
            }
        }
    }
    session.send("n\r");
    session.wait_for_exit();
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 50;
    if (argc > 1) {
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0' || parsed < 1 || parsed > 100000) {
            std::fprintf(stderr, "usage: %s [runs], runs from 1 to 100000\n", argv[0]);
            return 2;
        }
        runs = static_cast<int>(parsed);
    }
    const std::string tool = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon";
    const std::string minimal = KARVELON_BUILD_DIR "/bench/minimal_opening_screen";

    PtySession reference(25, 80);
    reference.preload_screen(karvelon::bench::kMinimalOpeningScreen);
    std::vector<double> tool_ms;
    std::vector<double> minimal_ms;
    Sample tool_sample{};
    Sample minimal_sample{};
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that both see the same machine.
        tool_sample = run_once(tool, &reference);
        minimal_sample = run_once(minimal, &reference);
        tool_ms.push_back(tool_sample.milliseconds);
        minimal_ms.push_back(minimal_sample.milliseconds);
    }
    const double t = median(tool_ms);
    const double m = median(minimal_ms);
    std::printf("opening screen, %d runs each, median time to the decode prompt\n", runs);
    std::printf("%-10s %10s %10s %12s %12s\n", "program", "ms", "bytes", "peak RSS kB",
                "same screen");
    std::printf("%-10s %10.2f %10zu %12ld %12s\n", "karvelon", t, tool_sample.bytes,
                tool_sample.peak_kb, tool_sample.same_screen ? "yes" : "NO");
    std::printf("%-10s %10.2f %10zu %12ld %12s\n", "minimal", m, minimal_sample.bytes,
                minimal_sample.peak_kb, minimal_sample.same_screen ? "yes" : "NO");
    std::printf(
        "ratios: time %.2f (target <= 1.5), bytes %.3f (target <= 1.15), peak %ld kB "
        "(target <= 2048)\n",
        t / m, static_cast<double>(tool_sample.bytes) / static_cast<double>(minimal_sample.bytes),
        tool_sample.peak_kb);
    return 0;
}
