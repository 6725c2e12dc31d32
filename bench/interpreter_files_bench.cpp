// The interpreter's commands on many files, side by side with the usual
// Linux programs doing the same in the same run: "karvelon-cmd /C copy
// *.p01 B" against cp given the same names, and "karvelon-cmd /C dir/w"
// against "ls -C", for 500, 2000 and 10,000 files. A time per file that grows
// with the count shows a cost that is not linear. Times are wall-clock:
// the work is in the programs started, not in this one.
//
// The interpreter is found through KARVELON_CMD, else in the build tree.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/temporary_directory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string interpreter() {
    if (const char* given = std::getenv("KARVELON_CMD")) return given;
    return (fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/karvelon-cmd").string();
}

// N small files F00000.p01... and an empty B, made once per count.
class Files {
  public:
    explicit Files(int count) {
        fs::create_directories(root_ / "B");
        for (int i = 0; i < count; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "F%05d.p01", i);
            std::ofstream(root_ / file) << "part " << i << '\n';
            names_.emplace_back(file);
        }
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
    const fs::path& root() const { return root_; }
    const std::vector<std::string>& names() const { return names_; }
    void empty_target() const {
        for (const auto& entry : fs::directory_iterator(root_ / "B")) fs::remove(entry.path());
    }

  private:
    karvelon::testing_support::TemporaryDirectory directory_;
    fs::path root_ = directory_.path();
    std::vector<std::string> names_;
};

Files& files(int count) {
    static std::map<int, Files> made;
    return made.try_emplace(count, count).first->second;
}

// Runs argv in directory with its output thrown away; true on exit status 0.
bool run(std::vector<std::string> argv, const fs::path& directory) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    int error = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void copy_files(benchmark::State& state, bool baseline) {
    Files& set = files(static_cast<int>(state.range(0)));
    std::vector<std::string> argv;
    if (baseline) {
        argv = {"cp"};
        argv.insert(argv.end(), set.names().begin(), set.names().end());
        argv.emplace_back("B");
    } else {
        argv = {interpreter(), "/C copy *.p01 B"};
    }
    for (auto _ : state) {
        state.PauseTiming();
        set.empty_target();
        state.ResumeTiming();
        if (!run(argv, set.root())) {
            state.SkipWithError("the copy failed");
            return;
        }
    }
    state.counters["per_file"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void list_wide(benchmark::State& state, bool baseline) {
    Files& set = files(static_cast<int>(state.range(0)));
    std::vector<std::string> argv = baseline ? std::vector<std::string>{"ls", "-C"}
                                             : std::vector<std::string>{interpreter(), "/C dir/w"};
    for (auto _ : state) {
        if (!run(argv, set.root())) {
            state.SkipWithError("the listing failed");
            return;
        }
    }
    state.counters["per_file"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(copy_files, karvelon_cmd_copy, false)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(copy_files, cp, true)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(list_wide, karvelon_cmd_dir_w, false)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(list_wide, ls_C, true)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
