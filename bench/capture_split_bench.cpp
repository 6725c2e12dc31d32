// karvelon-7plus -x on a long session log with the largest set at its end,
// against the floor that reads the log once, finds the lines and writes the
// parts (bench/floor_capture_split.c). Both write the set's 255 parts; the
// time is the best of three runs of each, with the log in the page cache.
// The peak memory of -x is shown beside the floor's: it reads the log in
// pieces and holds one part at a time, whatever the log's size.
//
//   capture_split_bench [MEGABYTES]    (the log's size; 1024 by default)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/auto7_largest_set.h"
#include "bench/peak_memory.h"
#include "bench/raw_pty.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace karvelon;

// Lines as a terminal log of a mailbox session has them, then the set.
void write_log(const fs::path& log, std::size_t megabytes, const bench::LargestSet& set) {
    std::ofstream out(log, std::ios::binary);
    const std::string chatter =
        "PI8XYZ de PA0ABC> 73 and thanks for the QSO, the files follow later tonight\n"
        "Msg# 4711 TO ALL @ NLDNET from PA3DEF: weekly net on 145.275 at 20:00\n"
        "\n";
    std::string block;
    while (block.size() < (1u << 20)) block += chatter;
    block.resize(1u << 20);
    for (std::size_t i = 0; i < megabytes; ++i) out << block;
    for (const auto& part : set.parts) {
        std::ifstream in(part, std::ios::binary);
        out << "Subject: big.bin\n" << in.rdbuf() << "/ex\n";
    }
}

double best_of_three(const std::vector<std::string>& argv, const fs::path& root, int& status) {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const fs::path dir = root / ("run" + std::to_string(run));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto timed = bench::run_in(argv, dir);
        status = timed.status;
        if (run == 0 || timed.ms < best) best = timed.ms;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    testing_support::TemporaryDirectory root;
    const fs::path set_dir = root.path() / "set";
    fs::create_directory(set_dir);
    const auto set = bench::write_largest_set(set_dir);
    const fs::path log = root.path() / "session.log";
    write_log(log, megabytes, set);
    const auto size = fs::file_size(log);

    const std::string encoder = KARVELON_BUILD_DIR "/bin/karvelon-7plus";
    const std::string floor = KARVELON_BUILD_DIR "/bench/floor_capture_split";
    int status = 0;
    const double project_ms =
        best_of_three({encoder, "-x", log.string()}, root.path() / "x", status);
    if (status != 0 || !fs::exists(root.path() / "x/run2/big.pff")) {
        std::fprintf(stderr, "karvelon-7plus -x did not write the set (exit %d)\n", status);
        return 1;
    }
    const double floor_ms = best_of_three({floor, log.string()}, root.path() / "floor", status);
    if (status != 0 || !fs::exists(root.path() / "floor/run2/part255")) {
        std::fprintf(stderr, "the floor did not write the set (exit %d)\n", status);
        return 1;
    }
    fs::create_directory(root.path() / "peak");
    const long project_kb =
        bench::peak_at_exit_kb({encoder, "-x", log.string()}, (root.path() / "peak").string());
    fs::create_directory(root.path() / "peak-floor");
    const long floor_kb =
        bench::peak_at_exit_kb({floor, log.string()}, (root.path() / "peak-floor").string());
    std::printf(
        "session log of %llu bytes, the largest set at its end: -x %.0f ms, floor %.0f ms; "
        "peak memory -x %ld kB, floor %ld kB\n",
        static_cast<unsigned long long>(size), project_ms, floor_ms, project_kb, floor_kb);
    bench::table_row("karvelon-7plus -x, " + std::to_string(megabytes) + " MB log, ms",
                     std::to_string(static_cast<long>(project_ms)),
                     std::to_string(static_cast<long>(floor_ms)), project_ms / floor_ms, 1.3);
    // "A few MB": at most 8 MB, whatever the log's size.
    bench::table_row("karvelon-7plus -x, " + std::to_string(megabytes) + " MB log, peak kB",
                     std::to_string(project_kb), std::to_string(floor_kb),
                     static_cast<double>(project_kb) / static_cast<double>(floor_kb),
                     8192.0 / static_cast<double>(floor_kb));
    return 0;
}
