// Writes per update of auto7's progress line: auto7 decodes the largest set
// in a terminal of its own (the line shows only at a terminal) under
// strace -e trace=write. The updates are counted in what the terminal got;
// the writes are every write to standard output from the first update to
// the last. One write per update is the least.
//
//   auto7_progress_writes_bench      (needs /usr/bin/strace)
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/auto7_largest_set.h"
#include "bench/raw_pty.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUpdate = "Decoderen: deel ";

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++count;
    return count;
}

}  // namespace

int main() {
    if (!fs::exists("/usr/bin/strace")) {
        std::fprintf(stderr,
                     "auto7_progress_writes_bench needs /usr/bin/strace (Debian: strace)\n");
        return 1;
    }
    karvelon::testing_support::TemporaryDirectory root;
    const fs::path set_dir = root.path() / "set";
    fs::create_directory(set_dir);
    // The line shows only once the decoding has taken half a second: with a
    // symbol changed in every line, every line is repaired, which takes that.
    karvelon::bench::damage_every_line(karvelon::bench::write_largest_set(set_dir), 1);
    const fs::path log = root.path() / "writes.log";

    const std::string auto7 = KARVELON_BUILD_DIR "/libexec/karvelon/companions/auto7";
    karvelon::bench::RawPty pty(
        {"/usr/bin/strace", "-o", log.string(), "-e", "trace=write", "-s", "4096", auto7},
        {"TERM=xterm", "PATH=/usr/bin:/bin"}, set_dir.string());
    pty.wait_for_exit();
    if (!fs::exists(set_dir / "big.bin")) {
        std::fprintf(stderr, "auto7 under strace did not decode the set; its output:\n%s\n",
                     pty.output().c_str());
        return 1;
    }
    const std::size_t updates = occurrences(pty.output(), kUpdate);

    // The writes to fd 1, from the first that carries an update to the last.
    std::vector<std::string> writes;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("write(1, ")) writes.push_back(line);
    }
    std::size_t first = writes.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].find(kUpdate) == std::string::npos) continue;
        first = std::min(first, i);
        last = i;
    }
    if (updates == 0 || first == writes.size()) {
        std::fprintf(stderr, "no progress line was shown; the terminal got:\n%s\n",
                     pty.output().c_str());
        return 1;
    }
    const std::size_t count = last - first + 1;
    std::printf(
        "progress line: %zu updates at the terminal, %zu writes to it from the first to "
        "the last (%zu writes to standard output in all)\n",
        updates, count, writes.size());
    karvelon::bench::table_row("auto7 writes per progress-line update", std::to_string(count),
                               std::to_string(updates),
                               static_cast<double>(count) / static_cast<double>(updates), 1.0);
    return 0;
}
