// The cost of one command through the bundled interpreter, "karvelon-cmd /C
// cd ..", started and waited for as the tool does (posix_spawn, waitpid),
// side by side with "dash -c 'cd ..'" started the same way; the same for a
// program found along PATH ("/C true" beside "dash -c 'exec true'"); and the
// peak memory of each.
//
// Peak memory is shown twice: wait4's ru_maxrss, and the program's own
// (see peak_memory.h).
//
// The interpreter is found through KARVELON_CMD, else in the build tree
// this program was built in, else above this program's own directory.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string find_interpreter() {
    if (const char* given = std::getenv("KARVELON_CMD")) return given;
#ifdef KARVELON_BUILD_DIR
    if (fs::path built = fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/karvelon-cmd";
        fs::exists(built)) {
        return built.string();
    }
#endif
    for (fs::path dir = fs::read_symlink("/proc/self/exe").parent_path(); dir != dir.parent_path();
         dir = dir.parent_path()) {
        for (const char* below :
             {"libexec/karvelon/karvelon-cmd", "build/libexec/karvelon/karvelon-cmd"}) {
            if (fs::exists(dir / below)) return (dir / below).string();
        }
    }
    return {};
}

std::string find_dash() {
    return fs::exists("/usr/bin/dash") ? "/usr/bin/dash" : "/bin/dash";
}

struct Program {
    std::vector<std::string> argv;
};

Program interpreter_cd() {
    return {{find_interpreter(), "/C cd .."}};
}
Program dash_cd() {
    return {{find_dash(), "-c", "cd .."}};
}

// A program found along PATH: the interpreter reads each directory for the
// DOS spellings of the name; dash's exec looks the name up the same way.
Program interpreter_true() {
    return {{find_interpreter(), "/C true"}};
}
Program dash_true() {
    return {{find_dash(), "-c", "exec true"}};
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    result.reserve(words.size() + 1);
    for (std::string& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// One start and wait; the child's rusage, or false when it did not run well.
bool spawn_and_wait(Program& program, rusage& usage) {
    std::vector<char*> argv = pointers(program.argv);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void start_and_wait(benchmark::State& state, Program (*make)()) {
    Program program = make();
    if (program.argv[0].empty() || !fs::exists(program.argv[0])) {
        state.SkipWithError("program not found (set KARVELON_CMD)");
        return;
    }
    rusage usage{};
    long wait4_peak = 0;
    for (auto _ : state) {
        if (!spawn_and_wait(program, usage)) {
            state.SkipWithError("the command failed");
            return;
        }
        wait4_peak = std::max(wait4_peak, usage.ru_maxrss);
    }
    state.counters["wait4_maxrss_kB"] = static_cast<double>(wait4_peak);
    state.counters["peak_rss_kB"] =
        static_cast<double>(karvelon::bench::peak_at_exit_kb(program.argv));
}

BENCHMARK_CAPTURE(start_and_wait, karvelon_cmd_cd, interpreter_cd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_and_wait, dash_cd, dash_cd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_and_wait, karvelon_cmd_true, interpreter_true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_and_wait, dash_exec_true, dash_true)->Unit(benchmark::kMicrosecond);

}  // namespace
