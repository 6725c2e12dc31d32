// From start to the decode question: the time until the question is on the
// screen, through the launcher and for the tool alone, against a static C
// program that writes the same bytes (bench/floor_writer.c); and the bytes
// written against the least stream that shows the same screen
// (bench/opening_screen_bytes.h), checked cell by cell in libvterm.
//
// The times are taken with no terminal emulator on the timed path: first one
// run in libvterm checks the screen and records the bytes; the timed runs
// then count those bytes as they arrive (bench/raw_pty.h).
//
// Run: build/.../bench/opening_screen_bench [runs per round, default 40]
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/opening_screen_bytes.h"
#include "bench/raw_pty.h"
#include "bench/screen_difference.h"
#include "tests/harness/pty_session.h"

namespace {

using karvelon::bench::RawPty;
using karvelon::pty::PtySession;

constexpr std::string_view kPrompt = "     7PL-file(s) decoderen: j/n? ";
constexpr int kRounds = 5;

// What a shell may have left: text, colours and attributes of its own, the
// cursor hidden somewhere. The floor must draw the screen from there too.
constexpr std::string_view kDirtyStart =
    "\x1b[31;44;1;4;7mleft over\r\n\x1b[33mmore\x1b[?25l\x1b[12;40H\x1b[35m$ ";

bool prompt_shown(const PtySession& s) {
    return s.text(21, 1, static_cast<int>(kPrompt.size())) == kPrompt && s.cursor_visible() &&
           s.cursor() == karvelon::pty::Position{21, static_cast<int>(kPrompt.size()) + 1};
}

std::vector<std::string> environment_for_tool() {
    auto environment = karvelon::pty::terminal_environment();
    environment.push_back("COMSPEC=/bin/true");
    return environment;
}

// The bytes the program writes up to the question, checked on a screen.
std::string recorded_bytes(const std::string& program, const PtySession& least) {
    PtySession session(25, 80);
    session.preload_screen(kDirtyStart);
    session.start({.program = program,
                   .arguments = {},
                   .environment = environment_for_tool(),
                   .working_directory = {},
                   .stdout_file = {}});
    if (!session.wait_until([&] { return prompt_shown(session); })) {
        std::fprintf(stderr, "%s: no prompt\n%s", program.c_str(), session.dump().c_str());
        std::exit(1);
    }
    if (const int n = karvelon::bench::screen_differences(session, least); n != 0) {
        std::fprintf(stderr, "%s and the least stream differ in %d cells\n%s", program.c_str(), n,
                     session.dump().c_str());
        std::exit(1);
    }
    std::string bytes = session.output();
    session.send("n\r");
    session.wait_for_exit();
    return bytes;
}

struct Timed {
    double ms;
    long peak_kb;
    long faults;
};

Timed timed_run(const std::vector<std::string>& argv, std::size_t bytes) {
    RawPty pty(argv, environment_for_tool());
    const auto shown = pty.read_bytes(bytes);
    const Timed timed{karvelon::bench::milliseconds(shown - pty.started()),
                      karvelon::bench::peak_kb(pty.pid()),
                      karvelon::bench::minor_faults(pty.pid())};
    pty.send("n\r");
    pty.wait_for_exit();
    return timed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> all;
    std::vector<double> round_medians;
    long peak_kb = 0;
    long faults = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 40;
    if (argc > 1) {
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0' || parsed < 1 || parsed > 100000) {
            std::fprintf(stderr, "usage: %s [runs per round], from 1 to 100000\n", argv[0]);
            return 2;
        }
        runs = static_cast<int>(parsed);
    }
    const std::string tool = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon";
    const std::string launcher = KARVELON_BUILD_DIR "/bin/karvelon";
    const std::string floor = KARVELON_BUILD_DIR "/bench/floor_writer";

    PtySession least(25, 80);
    least.preload_screen(kDirtyStart);
    least.preload_screen(karvelon::bench::kLeastOpeningScreen);
    const std::string bytes = recorded_bytes(tool, least);
    if (recorded_bytes(launcher, least) != bytes) {
        std::fprintf(stderr, "the launcher's bytes are not the tool's\n");
        return 1;
    }

    std::vector<Series> series = {{"floor", {floor, bytes}, {}, {}},
                                  {"tool", {tool}, {}, {}},
                                  {"launcher", {launcher}, {}, {}}};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::vector<double>> this_round(series.size());
        for (int i = 0; i < runs; ++i) {
            // Interleaved, so that all three see the same machine.
            for (std::size_t s = 0; s < series.size(); ++s) {
                const Timed timed = timed_run(series[s].argv, bytes.size());
                this_round[s].push_back(timed.ms);
                series[s].all.push_back(timed.ms);
                series[s].peak_kb = std::max(series[s].peak_kb, timed.peak_kb);
                series[s].faults = timed.faults;
            }
        }
        for (std::size_t s = 0; s < series.size(); ++s) {
            series[s].round_medians.push_back(median(this_round[s]));
        }
    }
    std::printf("opening screen: %d rounds of %d runs each, interleaved\n", kRounds, runs);
    for (const Series& s : series) {
        const auto [low, high] =
            std::minmax_element(s.round_medians.begin(), s.round_medians.end());
        std::printf(
            "  %-8s median %.3f ms, round medians %.3f-%.3f ms, peak %ld kB, %ld page faults\n",
            s.name, median(s.all), *low, *high, s.peak_kb, s.faults);
    }
    const double floor_ms = median(series[0].all);
    char text[2][32];
    auto ms = [&](int i, double value) {
        std::snprintf(text[i], sizeof text[i], "%.3f ms", value);
        return std::string(text[i]);
    };
    const double launcher_ms = median(series[2].all);
    const double tool_ms = median(series[1].all);
    karvelon::bench::table_row("start to decode prompt, through bin/karvelon", ms(0, launcher_ms),
                               ms(1, floor_ms), launcher_ms / floor_ms, 1.3);
    karvelon::bench::table_row("start to decode prompt, the tool alone", ms(0, tool_ms),
                               ms(1, floor_ms), tool_ms / floor_ms, 1.2);
    karvelon::bench::table_row("bytes to the decode prompt", std::to_string(bytes.size()),
                               std::to_string(karvelon::bench::kLeastOpeningScreen.size()),
                               static_cast<double>(bytes.size()) /
                                   static_cast<double>(karvelon::bench::kLeastOpeningScreen.size()),
                               1.05);
    return 0;
}
