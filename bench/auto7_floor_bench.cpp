// auto7 against its floors, each pair run as processes side by side in the
// same rounds (interleaved, so that both see the same machine):
//  - decoding the largest set the format allows (see auto7_largest_set.h),
//    as the dialogue runs it, started, decoding, writing the file, ended;
//    against bench/floor_sevenplus_decode, which reads the parts, makes the
//    two CRC passes over every data line and writes the file;
//  - auto7's start where there is no set, against bench/floor_listing_message,
//    which reads the directory and writes the same message.
// The decoded file is checked against the original, and the floor's count of
// its work is shown.
//
//   auto7_floor_bench [rounds, default 5]
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "bench/auto7_largest_set.h"
#include "bench/raw_pty.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::bench::run_in;

const std::string kAuto7 = KARVELON_BUILD_DIR "/libexec/karvelon/companions/auto7";
const std::string kDecodeFloor = KARVELON_BUILD_DIR "/bench/floor_sevenplus_decode";
const std::string kStartFloor = KARVELON_BUILD_DIR "/bench/floor_listing_message";

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Both programs of a pair, each run `runs` times in each of `rounds` rounds,
// one after the other; the median of all runs, and the range of the rounds'
// medians. run(side) returns the time of one run of side 0 (the project)
// or 1 (the floor).
template <class Run>
void compare(const char* figure, int rounds, int runs, double target, Run run) {
    std::vector<double> all[2];
    std::vector<double> round_medians[2];
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> this_round[2];
        for (int i = 0; i < runs; ++i) {
            for (int side = 0; side < 2; ++side) {
                const double ms = run(side);
                this_round[side].push_back(ms);
                all[side].push_back(ms);
            }
        }
        for (int side = 0; side < 2; ++side)
            round_medians[side].push_back(median(this_round[side]));
    }
    char text[2][48];
    for (int side = 0; side < 2; ++side) {
        const auto [low, high] =
            std::minmax_element(round_medians[side].begin(), round_medians[side].end());
        std::printf("  %-7s median %.3f ms, round medians %.3f-%.3f ms\n",
                    side == 0 ? "auto7" : "floor", median(all[side]), *low, *high);
        std::snprintf(text[side], sizeof text[side], "%.3f ms", median(all[side]));
    }
    karvelon::bench::table_row(figure, text[0], text[1], median(all[0]) / median(all[1]), target);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    if (argc > 1) {
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0' || parsed < 1 || parsed > 1000)
            fail(std::string("usage: ") + argv[0] + " [rounds], from 1 to 1000");
        rounds = static_cast<int>(parsed);
    }
    karvelon::testing_support::TemporaryDirectory root;
    const fs::path set_dir = root.path() / "set";
    const fs::path empty_dir = root.path() / "empty";
    fs::create_directory(set_dir);
    fs::create_directory(empty_dir);
    const karvelon::bench::LargestSet set = karvelon::bench::write_largest_set(set_dir);

    std::vector<std::string> floor_argv = {kDecodeFloor, "floor.out",
                                           std::to_string(karvelon::bench::kLargestSize)};
    for (const fs::path& part : set.parts) floor_argv.push_back(part.filename().string());
    const fs::path decoded = set_dir / "big.bin";
    const fs::path floor_out = set_dir / "floor.out";

    // Once each, checked: auto7's file is the original, and the floor did its work.
    if (run_in({kAuto7}, set_dir).status != 0 || contents(decoded) != set.original)
        fail("auto7 did not decode the largest set to the original");
    fs::remove(decoded);
    const fs::path work = root.path() / "floor-work.txt";
    if (run_in(floor_argv, set_dir, work.string()).status != 0)
        fail("the floor did not check every line: " + contents(work));
    fs::remove(floor_out);
    std::printf("largest set: %u parts of %u lines, %u bytes; the floor's work: %s",
                karvelon::bench::kLargestParts, karvelon::bench::kLargestLinesPerPart,
                karvelon::bench::kLargestSize, contents(work).c_str());

    compare("auto7, largest set (8,094,720 bytes), vs 2 CRC passes + write", rounds, 10, 1.3,
            [&](int side) {
                const auto timed =
                    side == 0 ? run_in({kAuto7}, set_dir) : run_in(floor_argv, set_dir);
                if (timed.status != 0) fail(side == 0 ? "auto7 failed" : "the floor failed");
                fs::remove(side == 0 ? decoded : floor_out);
                return timed.ms;
            });

    // auto7 with no set: its message, which the floor writes too.
    const fs::path message_file = root.path() / "message.txt";
    if (run_in({kAuto7}, empty_dir, message_file.string()).status != 1)
        fail("auto7 did not end as it does with no set");
    const std::string message = contents(message_file);
    compare("auto7 start, no set, vs static C listing + message", rounds, 200, 1.2, [&](int side) {
        const auto timed =
            side == 0 ? run_in({kAuto7}, empty_dir) : run_in({kStartFloor, message}, empty_dir);
        if (timed.status != 1) fail(side == 0 ? "auto7 start failed" : "floor failed");
        return timed.ms;
    });
    return 0;
}
