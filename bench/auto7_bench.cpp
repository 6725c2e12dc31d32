// Decoding speed of the 7PLUS reader, in MB of received set per second.
// The baseline is one CRC step per input byte, the least any reader of the
// format has to do; decoding is compared with it in the same run.
//
//   auto7_bench [--benchmark_filter=...]   (fixtures from KARVELON_SOURCE_DIR,
//                                           else the current directory)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/data_line.h"
#include "sevenplus/footer_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/set_decoder.h"

namespace {

using namespace karvelon::sevenplus;

// A path compiled in wins over the environment variable of the same name, which is then not
// consulted at all.
std::string source_dir() {
#ifdef KARVELON_SOURCE_DIR
    return KARVELON_SOURCE_DIR;
#else
    const char* dir = std::getenv("KARVELON_SOURCE_DIR");
    return dir ? dir : ".";
#endif
}

// Ends the whole process when the file cannot be opened, so no benchmark runs on a set with a part
// missing.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

using Set = std::vector<std::string>;

// The largest fixture: 30000 bytes in three parts.
const Set& fixture_set() {
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static keeps the files from being read again each time.
    static const Set set = [] {
        Set s;
        for (const char* p : {"data.p01", "data.p02", "data.p03"})
            s.push_back(read_file(source_dir() + "/tests/fixtures/7plus/data/" + p));
        return s;
    }();
    return set;
}

// Pads or cuts the text to 62 columns, so the marks start at column 62 whatever the text's length;
// sealing comes last because it works on the finished line.
std::string control(std::string text, std::string_view marks) {
    text.resize(62, ' ');
    text += marks;
    seal_control_line(text);
    return text + "\n";
}

// A 1 MB file made into a set of 512-line parts, the largest the format has;
// with damaged, one character of every data line is changed.
Set large_set(bool damaged) {
    constexpr std::uint32_t kSize = 1'000'000;
    constexpr unsigned kLinesPerPart = 512;
    // Both divisions round up: 1,000,000 bytes give 16130 lines, and these give 32 parts.
    const unsigned lines = (kSize + 61) / 62;
    const unsigned parts = (lines + kLinesPerPart - 1) / kLinesPerPart;
    Set set;
    std::uint32_t seed = 12345;
    for (unsigned k = 1; k <= parts; ++k) {
        unsigned first = (k - 1) * kLinesPerPart;
        // Full parts take 512 lines; the last takes what is left, 16130 - 31 * 512 = 258.
        unsigned count = std::min(kLinesPerPart, lines - first);
        char head[80];
        // The size field follows the part's own line count, 8000 hex for 512 lines and 4080 hex
        // for 258, while the last field stays 200 hex.
        std::snprintf(head, sizeof head,
                      " go_7+. %03u of %03u BIG.BIN      %07u %04X %03X (7PLUS v2.2)", k, parts,
                      kSize, count * 64, kLinesPerPart);
        std::string part = control(head, "\xB0\xB1\xB2\xDB");
        for (unsigned i = 0; i < count; ++i) {
            std::array<std::uint8_t, kBytesPerLine> bytes{};
            // The seed runs on across lines and parts and starts the same in every call, so the
            // clean and damaged sets carry the same bytes. Unsigned overflow simply wraps.
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
            std::string line = encode_data_line(bytes, i);
            if (damaged) {
                // The changed column moves with the line number, 0 to 63 and round again. Adding
                // one modulo the radix always gives another valid digit, the highest becoming 0.
                std::size_t at = i % 64;
                line[at] = code_char((digit_of(line[at]) + 1) % kRadix);
            }
            part += line + "\n";
        }
        part += control(" stop_7+. (" + footer_label("BIG.BIN", k, parts) + ") [28746000]",
                        "\xB0\xB1\xB2\xDB");
        set.push_back(std::move(part));
    }
    return set;
}

std::size_t bytes_in(const Set& set) {
    std::size_t n = 0;
    for (const auto& p : set) n += p.size();
    return n;
}

// A fresh decoder for each pass, its construction included in the time, since a decoder that
// already holds the set would not repeat the work. Parts are numbered from 1.
void decode_set(benchmark::State& state, const Set& set) {
    for (auto _ : state) {
        SetDecoder decoder;
        for (std::size_t k = 0; k < set.size(); ++k)
            benchmark::DoNotOptimize(decoder.add_part(static_cast<unsigned>(k + 1), set[k]));
        if (!decoder.complete()) state.SkipWithError("set did not decode");
        benchmark::DoNotOptimize(decoder.data().data());
    }
    // Counts received bytes, not decoded ones, as the baseline does, so the two rates compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_in(set)));
}

void crc_baseline(benchmark::State& state, const Set& set) {
    for (auto _ : state) {
        for (const auto& part : set) benchmark::DoNotOptimize(crc7p(part));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_in(set)));
}

void BM_CrcBaseline_Fixture(benchmark::State& state) {
    crc_baseline(state, fixture_set());
}
void BM_Decode_Fixture(benchmark::State& state) {
    decode_set(state, fixture_set());
}

void BM_CrcBaseline_1MB(benchmark::State& state) {
    // Built once, before the timed loop starts.
    static const Set set = large_set(false);
    crc_baseline(state, set);
}
void BM_Decode_1MB(benchmark::State& state) {
    static const Set set = large_set(false);
    decode_set(state, set);
}
void BM_Decode_1MB_EveryLineRepaired(benchmark::State& state) {
    static const Set set = large_set(true);
    decode_set(state, set);
}

BENCHMARK(BM_CrcBaseline_Fixture);
BENCHMARK(BM_Decode_Fixture);
BENCHMARK(BM_CrcBaseline_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_1MB_EveryLineRepaired)->Unit(benchmark::kMillisecond);

}  // namespace
