// What the check before the dialogue's delete of the received set costs, on
// the largest set (255 parts of about 36 kB, big.p01 ... big.pff) with its
// copy in B: the check itself (every file that "del big.p* " would remove
// expanded by the interpreter's rules and compared byte for byte with B's),
// side by side with the delete alone ("karvelon-cmd /C del big.p* ") and the
// floor of a delete, the 255 unlink calls made directly. The files are put
// back between iterations, outside the timing. Times are wall-clock, with
// the files in the page cache as they are right after the copy.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/auto7_largest_set.h"
#include "command/delete_check.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::bench::LargestSet;

// The start with the set, and B holding its copy, made once.
class Start {
  public:
    Start() : set_(karvelon::bench::write_largest_set(start())) {
        fs::create_directory(b());
        for (const fs::path& part : set_.parts) fs::copy_file(part, b() / part.filename());
    }
    fs::path start() const { return directory_.path(); }
    fs::path b() const { return start() / "BIG"; }
    const LargestSet& set() const { return set_; }
    // The parts back in the start after a delete, from B's copies.
    void put_back() const {
        for (const fs::path& part : set_.parts) {
            if (!fs::exists(part)) fs::copy_file(b() / part.filename(), part);
        }
    }

  private:
    karvelon::testing_support::TemporaryDirectory directory_;
    LargestSet set_;
};

const Start& start() {
    static const Start made;
    return made;
}

void verification(benchmark::State& state) {
    const Start& s = start();
    const std::string here = s.start().string();
    const std::string copies = s.b().string();
    for (auto _ : state) {
        const bool passes = karvelon::command::removes_only_copies("del big.p* ", here, copies);
        if (!passes) state.SkipWithError("the check refused a set whose copy is whole");
        benchmark::DoNotOptimize(passes);
    }
    state.counters["files"] = static_cast<double>(s.set().parts.size());
}

void interpreter_delete(benchmark::State& state) {
    const Start& s = start();
    const std::string interpreter = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon-cmd";
    for (auto _ : state) {
        const karvelon::bench::Timed timed =
            karvelon::bench::run_in({interpreter, "/C del big.p* "}, s.start());
        if (timed.status != 0) state.SkipWithError("the delete failed");
        state.SetIterationTime(timed.ms / 1000);
        state.PauseTiming();
        s.put_back();
        state.ResumeTiming();
    }
}

// The least a delete of the set does: one unlink a file.
void unlink_floor(benchmark::State& state) {
    const Start& s = start();
    for (auto _ : state) {
        for (const fs::path& part : s.set().parts) {
            if (::unlink(part.c_str()) != 0) state.SkipWithError("unlink failed");
        }
        state.PauseTiming();
        s.put_back();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(verification)->Unit(benchmark::kMillisecond);
BENCHMARK(interpreter_delete)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(unlink_floor)->Unit(benchmark::kMillisecond);
