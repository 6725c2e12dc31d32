// The interpreter's commands against a directory of 10,000 files, each row
// measured side by side with its floor in the same run (interleaved rounds,
// medians, the range in brackets):
// - peak memory of "dir/w", "copy *.* B" and "del" of 10,000 files, beside
//   the interpreter's own peak for a command that touches no directory;
// - "dir/w" of 10,000 files beside "ls -C" and beside floor_listing, a
//   static C program that writes the same bytes (checked here);
// - each command on one name of the decoding step with 10,000 other files
//   in the directory beside the same with 10, and the directory reads that
//   strace saw it make; a pattern must read the directory once, and
//   floor_read_directory shows what that read alone costs, and a row holds
//   each pattern command against it, in the same rounds;
// - "copy" of 1,000 and 10,000 files beside "cp" of the same files.
// Times are wall-clock, of the whole program from start to end.
//
// The interpreter is found through KARVELON_CMD, else in the build tree.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/peak_memory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15;
constexpr int kCopyRounds = 9;

std::string interpreter() {
    if (const char* given = std::getenv("KARVELON_CMD")) return given;
    return (fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/karvelon-cmd").string();
}

std::string floor_listing() {
    return (fs::path(KARVELON_BUILD_DIR) / "bench/floor_listing").string();
}

std::string floor_read_directory() {
    return (fs::path(KARVELON_BUILD_DIR) / "bench/floor_read_directory").string();
}

// argv run in directory, its output into output (or thrown away); the
// wall-clock milliseconds, negative when it did not end well.
double run_ms(std::vector<std::string> argv, const fs::path& directory,
              const char* output = "/dev/null") {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int error = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status)) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Spread {
    double median;
    double low;
    double high;
};
Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}
std::string shown(const Spread& s, const char* unit, int decimals = 2) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f %s [%.*f-%.*f]", decimals, s.median, unit, decimals,
                  s.low, decimals, s.high);
    return text;
}
void row(const std::string& figure, const std::string& project, const std::string& floor,
         double ratio, const std::string& target) {
    std::printf("row\t%s\t%s\t%s\t%.2f\t%s\n", figure.c_str(), project.c_str(), floor.c_str(),
                ratio, target.c_str());
    std::fflush(stdout);
}

void touch(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A directory of count files F00000.p01..., 7plus.exe and the parts
// B.P01 and B.P02, as the decoding step finds them.
fs::path make_set(const fs::path& root, const std::string& name, int count) {
    fs::path directory = root / name;
    fs::create_directories(directory);
    for (int i = 0; i < count; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "F%05d.p01", i);
        touch(directory / file, "part " + std::to_string(i) + "\n");
    }
    touch(directory / "7plus.exe", "program\n");
    touch(directory / "B.P01", "one\n");
    touch(directory / "B.P02", "two\n");
    return directory;
}

void empty(const fs::path& directory) {
    fs::create_directories(directory);
    for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
}

// What strace saw: directories opened for reading and getdents64 calls.
std::string directory_reads(const std::string& line, const fs::path& directory) {
    fs::path log = directory.parent_path() / "strace.log";
    double ms = run_ms({"strace", "-f", "-o", log.string(), "-e", "trace=openat,getdents64",
                        interpreter(), "/C " + line},
                       directory);
    if (ms < 0) return "strace not run";
    std::ifstream in(log);
    int opens = 0;
    int calls = 0;
    for (std::string text; std::getline(in, text);) {
        if (text.find("O_DIRECTORY") != std::string::npos &&
            text.find("= -1") == std::string::npos) {
            ++opens;
        }
        if (text.find("getdents64(") != std::string::npos) ++calls;
    }
    fs::remove(log);
    return std::to_string(opens) + " directory read(s), " + std::to_string(calls) +
           " getdents64 call(s)";
}

struct OneName {
    const char* line;
    std::function<void(const fs::path&)> prepare;  // the state the command expects
};

}  // namespace

int main() {
    if (!fs::exists(interpreter())) {
        std::printf("interpreter not found (set KARVELON_CMD)\n");
        return 1;
    }
    char name[] = "/tmp/karvelon-scaling-XXXXXX";
    if (::mkdtemp(name) == nullptr) return 1;
    const fs::path root = name;
    const fs::path big = make_set(root, "big", 10000);
    const fs::path small = make_set(root, "small", 10);
    std::printf("files made in %s (%s)\n", root.c_str(), "10,000 and 10 other files");

    // Peak memory, the interpreter's own for a command that reads nothing first.
    const long idle = karvelon::bench::peak_at_exit_kb({interpreter(), "/C cd ."}, big.string());
    empty(big / "B");
    const long dir_peak =
        karvelon::bench::peak_at_exit_kb({interpreter(), "/C dir/w"}, big.string());
    const long copy_peak =
        karvelon::bench::peak_at_exit_kb({interpreter(), "/C copy *.* B"}, big.string());
    const long del_peak =
        karvelon::bench::peak_at_exit_kb({interpreter(), "/C del B\\F*.p01"}, big.string());
    const std::size_t left = static_cast<std::size_t>(
        std::distance(fs::directory_iterator(big / "B"), fs::directory_iterator{}));
    std::printf(
        "peak memory: cd . %ld kB; dir/w %ld kB; copy *.* B %ld kB; del %ld kB (%zu left)\n", idle,
        dir_peak, copy_peak, del_peak, left);
    for (auto [figure, peak] : {std::pair{"interpreter peak, dir/w of 10,000 files", dir_peak},
                                std::pair{"interpreter peak, copy *.* B of 10,000", copy_peak},
                                std::pair{"interpreter peak, del of 10,000 files", del_peak}}) {
        row(figure, std::to_string(peak) + " kB", std::to_string(idle) + " kB (cd .)",
            static_cast<double>(peak) / static_cast<double>(idle), "1536 kB");
    }
    empty(big / "B");
    fs::remove(big / "B");

    // dir/w beside ls -C and the floor, the same bytes but for the free space.
    const fs::path ours = root / "ours.txt";
    const fs::path least = root / "least.txt";
    run_ms({interpreter(), "/C dir/w"}, big, ours.c_str());
    run_ms({floor_listing()}, big, least.c_str());
    auto without_free = [](const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        return all.substr(0, all.rfind('\n', all.size() - 2));
    };
    std::printf("dir/w and floor_listing write the same bytes (but the free space): %s\n",
                without_free(ours) == without_free(least) ? "yes" : "NO");
    std::vector<double> dir_times, ls_times, floor_times;
    for (int round = 0; round < kRounds; ++round) {
        dir_times.push_back(run_ms({interpreter(), "/C dir/w"}, big));
        ls_times.push_back(run_ms({"ls", "-C"}, big));
        floor_times.push_back(run_ms({floor_listing()}, big));
    }
    const Spread dir_spread = spread(dir_times);
    const Spread ls_spread = spread(ls_times);
    const Spread floor_spread = spread(floor_times);
    row("dir/w of 10,000 files against ls -C", shown(dir_spread, "ms"), shown(ls_spread, "ms"),
        dir_spread.median / ls_spread.median, "");
    row("dir/w of 10,000 files against its floor", shown(dir_spread, "ms"),
        shown(floor_spread, "ms"), dir_spread.median / floor_spread.median, "");

    // Commands on one name: 10,000 other files against 10.
    const std::vector<OneName> commands = {
        {"md B", [](const fs::path& d) { fs::remove_all(d / "B"); }},
        {"cd B", [](const fs::path& d) { fs::create_directories(d / "B"); }},
        {"copy 7plus.exe B", [](const fs::path& d) { empty(d / "B"); }},
        {"copy 7PLUS.EXE B", [](const fs::path& d) { empty(d / "B"); }},
        {"copy B.p* B", [](const fs::path& d) { empty(d / "B"); }},
        {"del B.p* ",
         [](const fs::path& d) {
             touch(d / "B.P01", "one\n");
             touch(d / "B.P02", "two\n");
         }},
    };
    // What a pattern cannot do without: one read of the directory, by the
    // least static program, with 10,000 names and with 10.
    std::vector<double> read_many, read_few;
    for (int round = 0; round < kRounds; ++round) {
        read_many.push_back(run_ms({floor_read_directory()}, big));
        read_few.push_back(run_ms({floor_read_directory()}, small));
    }
    const Spread rm = spread(read_many);
    const Spread rf = spread(read_few);
    std::printf("floor_read_directory: %s with 10,000 names, %s with 10 (%.2f times)\n",
                shown(rm, "ms", 3).c_str(), shown(rf, "ms", 3).c_str(), rm.median / rf.median);

    fs::remove(big / "7PLUS.EXE");
    for (const OneName& command : commands) {
        command.prepare(big);
        std::string reads = directory_reads(command.line, big);
        command.prepare(small);
        std::string reads_small = directory_reads(command.line, small);
        std::printf("%-18s with 10,000: %s; with 10: %s\n", command.line, reads.c_str(),
                    reads_small.c_str());
        const bool pattern = std::string_view(command.line).find('*') != std::string_view::npos;
        std::vector<double> many, few, one_read;
        for (int round = 0; round < kRounds; ++round) {
            command.prepare(big);
            many.push_back(run_ms({interpreter(), std::string("/C ") + command.line}, big));
            command.prepare(small);
            few.push_back(run_ms({interpreter(), std::string("/C ") + command.line}, small));
            if (pattern) one_read.push_back(run_ms({floor_read_directory()}, big));
        }
        const Spread m = spread(many);
        const Spread f = spread(few);
        row(std::string("'") + command.line + "', 10,000 other files against 10", shown(m, "ms", 3),
            shown(f, "ms", 3), m.median / f.median, "1.5");
        // A pattern has to read the directory, whose cost grows with it in
        // the kernel; its own floor is that one read by the least program.
        if (pattern) {
            const Spread r = spread(one_read);
            row(std::string("'") + command.line + "', 10,000 files, against one read of them",
                shown(m, "ms", 3), shown(r, "ms", 3), m.median / r.median, "1.5");
        }
    }

    // copy of N files against cp of the same names.
    for (int count : {1000, 10000}) {
        const fs::path set = count == 10000 ? big : make_set(root, "thousand", count);
        std::vector<std::string> cp = {"cp"};
        for (int i = 0; i < count; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "F%05d.p01", i);
            cp.emplace_back(file);
        }
        cp.emplace_back("B");
        std::vector<double> ours_copy, cp_copy;
        for (int round = 0; round < kCopyRounds; ++round) {
            empty(set / "B");
            ours_copy.push_back(run_ms({interpreter(), "/C copy F*.p01 B"}, set));
            empty(set / "B");
            cp_copy.push_back(run_ms(cp, set));
        }
        const Spread o = spread(ours_copy);
        const Spread c = spread(cp_copy);
        std::printf("copy of %d files: %.1f us a file (cp %.1f)\n", count, o.median * 1000 / count,
                    c.median * 1000 / count);
        row("copy of " + std::to_string(count) + " files against cp", shown(o, "ms", 1),
            shown(c, "ms", 1), o.median / c.median, "1.5");
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
