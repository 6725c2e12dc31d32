// Bytes that auto7 sends to the terminal for the largest set, which over a
// 1200-baud link is about 8 ms a byte: clean, with one symbol changed in
// every data line (every line repaired), and with two changed in every data
// line (every line beyond repair, which the error report lists anyway).
// The floor is the one line that says how it ended, which any decoder must
// send; the targets are 300 bytes clean and 4 KB damaged. The time includes
// the wait for Enter after a failure.
//
//   auto7_terminal_bytes_bench
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/auto7_largest_set.h"
#include "bench/raw_pty.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace karvelon;

// The line that says how the decoding ended.
std::string closing_line(const std::string& output) {
    std::size_t at = output.find("Klaar:");
    if (at == std::string::npos) at = output.find("Niet gelukt:");
    if (at == std::string::npos) return output;
    return output.substr(at, output.find('\n', at) + 1 - at);
}

}  // namespace

int main() {
    const std::string auto7 = KARVELON_BUILD_DIR "/libexec/karvelon/companions/auto7";
    struct Case {
        const char* what;
        int symbols;
        int status;
        double target_bytes;
    } cases[] = {
        {"clean", 0, 0, 300},
        {"every line repaired", 1, 0, 4096},
        {"every line beyond repair", 2, 3, 4096},
    };
    for (const auto& c : cases) {
        testing_support::TemporaryDirectory root;
        auto set = bench::write_largest_set(root.path());
        bench::damage_every_line(set, c.symbols);
        bench::RawPty pty({auto7}, {"TERM=xterm", "PATH=/usr/bin:/bin", "TZ=UTC"},
                          root.path().string());
        const auto started = pty.started();
        // A failure waits for Enter at a terminal, so that it can be read.
        if (c.status != 0) {
            pty.read_until("Druk op Enter", 0);
            pty.send("\r");
        }
        const auto ended = pty.wait_for_exit();
        const double ms = std::chrono::duration<double, std::milli>(ended - started).count();
        const std::string& output = pty.output();
        const bool written = fs::exists(root.path() / "big.bin");
        if (written != (c.status == 0)) {
            std::fprintf(stderr, "%s: not the expected outcome; the terminal got:\n%s\n", c.what,
                         output.c_str());
            return 1;
        }
        if (written) {
            std::ifstream in(root.path() / "big.bin", std::ios::binary);
            if (std::string{std::istreambuf_iterator<char>(in), {}} != set.original) {
                std::fprintf(stderr, "%s: the file written is not the original\n", c.what);
                return 1;
            }
        }
        const std::string floor = closing_line(output);
        std::printf(
            "%s: %zu bytes to the terminal in %.0f ms (%.1f s at 1200 baud); the "
            "closing line alone is %zu bytes\n",
            c.what, output.size(), ms, static_cast<double>(output.size()) * 10 / 1200,
            floor.size());
        bench::table_row(std::string("auto7 bytes at the terminal, largest set, ") + c.what,
                         std::to_string(output.size()), std::to_string(floor.size()),
                         static_cast<double>(output.size()) / static_cast<double>(floor.size()),
                         c.target_bytes / static_cast<double>(floor.size()));
    }
    return 0;
}
