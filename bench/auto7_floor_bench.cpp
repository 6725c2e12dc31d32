// auto7 on the largest set the format allows (255 parts of 512 lines, a file
// of 8,094,720 bytes), as the dialogue runs it: started, decoding, writing
// the file, ended. Beside it the floor of that work in the same run: reading
// the parts, the two CRC passes over every line that any reader makes, and
// writing the file once. And auto7's start on its own (an empty directory)
// beside the start of a program that does nothing else, static as auto7 is.
//
//   auto7_floor_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "companions/auto7/crc7p.h"
#include "companions/auto7/data_line.h"
#include "companions/auto7/footer_line.h"
#include "companions/auto7/line_check.h"
#include "tests/harness/temporary_directory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace karvelon::sevenplus;

constexpr unsigned kParts = 255;
constexpr unsigned kLinesPerPart = 512;
constexpr std::uint32_t kSize = kParts * kLinesPerPart * 62;

const fs::path kAuto7 = fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/companions/auto7";
const fs::path kStaticBaseline = fs::path(KARVELON_BUILD_DIR) / "bench/floor_writer";

std::string control(std::string text, std::string_view marks) {
    text.resize(62, ' ');
    text += marks;
    seal_control_line(text);
    return text + "\n";
}

// A scratch directory with the set in "set" and nothing in "empty"; removed
// at the end of the program.
struct Scratch {
    karvelon::testing_support::TemporaryDirectory directory;
    const fs::path root = directory.path();
    std::vector<fs::path> parts;
    Scratch() {
        fs::create_directory(root / "set");
        fs::create_directory(root / "empty");
        std::uint32_t seed = 12345;
        for (unsigned k = 1; k <= kParts; ++k) {
            char head[80];
            std::snprintf(head, sizeof head,
                          " go_7+. %03u of %03u BIG.BIN      %07u %04X %03X (7PLUS v2.2)", k,
                          kParts, kSize, kLinesPerPart * 64, kLinesPerPart);
            std::string part = control(head, "\xB0\xB1\xB2\xDB");
            for (unsigned i = 0; i < kLinesPerPart; ++i) {
                std::array<std::uint8_t, kBytesPerLine> bytes{};
                for (auto& b : bytes)
                    b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
                part += encode_data_line(bytes, i) + "\n";
            }
            part += control(" stop_7+. (" + footer_label("BIG.BIN", k, kParts) + ") [28746000]",
                            "\xB0\xB1\xB2\xDB");
            char file[16];
            std::snprintf(file, sizeof file, "big.p%02x", k);
            parts.push_back(root / "set" / file);
            std::ofstream(parts.back(), std::ios::binary) << part;
        }
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// Runs program in dir with its output to /dev/null; its exit status.
int run_in(const fs::path& program, const fs::path& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // No terminal: auto7 asks nothing, the baseline finds none and ends.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void BM_Floor_LargestSet(benchmark::State& state) {
    Scratch& s = scratch();
    std::string buffer(std::size_t{64} * 1024, '\0');
    std::string file(kSize, 'x');
    const fs::path out = s.root / "floor.out";
    for (auto _ : state) {
        unsigned checks = 0;
        for (const fs::path& part : s.parts) {
            // Parts are smaller than the buffer: one read each.
            int fd = ::open(part.c_str(), O_RDONLY);
            ssize_t n = fd < 0 ? -1 : ::read(fd, buffer.data(), buffer.size());
            if (fd >= 0) ::close(fd);
            if (n <= 0) {
                state.SkipWithError("cannot read a part");
                return;
            }
            std::string_view rest(buffer.data(), static_cast<std::size_t>(n));
            while (!rest.empty()) {
                std::size_t end = rest.find('\n');
                std::string_view line = rest.substr(0, end);
                if (line.size() == kLineLength) {
                    const DataLineCrcs crcs = data_line_crcs(line);
                    checks += crcs.line ^ crcs.check2;
                }
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            }
        }
        benchmark::DoNotOptimize(checks);
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
            state.SkipWithError("cannot write");
            return;
        }
        ::close(fd);
        fs::remove(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_Auto7_LargestSet(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        if (run_in(kAuto7, s.root / "set") != 0) {
            state.SkipWithError("auto7 did not decode the set");
            return;
        }
        state.PauseTiming();
        fs::remove(s.root / "set" / "big.bin");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_Start_StaticBaseline(benchmark::State& state) {
    for (auto _ : state) {
        if (run_in(kStaticBaseline, scratch().root / "empty") < 0) {
            state.SkipWithError("the baseline did not run");
            return;
        }
    }
}

void BM_Start_Auto7(benchmark::State& state) {
    for (auto _ : state) {
        if (run_in(kAuto7, scratch().root / "empty") != 1) {
            state.SkipWithError("auto7 did not end as it does with no set");
            return;
        }
    }
}

BENCHMARK(BM_Floor_LargestSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Auto7_LargestSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Start_StaticBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Start_Auto7)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
