// Encoding speed of the 7PLUS writer beside the reader's decoding speed, both
// in MB of set text per second, and beside a floor: the two CRC passes that
// every line needs (the line CRC over its 64 data characters, the check over
// its first 67 taken right to left) plus writing the lines out. Nothing that
// encodes can do less.
//
//   encoder_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "companions/encoder/set_encoder.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/line_check.h"
#include "sevenplus/set_decoder.h"

namespace {

using namespace karvelon::sevenplus;

std::string random_file(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t seed = 12345;
    for (auto& b : bytes) b = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
}

struct Workload {
    std::string file;
    SetOptions options;
    EncodedSet set;  // what encoding it gives, for the decoder and the floor
    std::size_t set_bytes = 0;
};

Workload make_workload(std::size_t size, SplitRequest split) {
    Workload w;
    w.file = random_file(size);
    w.options.split = split;
    w.set = encode_set(w.file, "bench.bin", 0x28746000, w.options);
    for (const auto& p : w.set.parts) w.set_bytes += p.text.size();
    return w;
}

// 1 MB in parts of 512 lines, the largest the format has, as auto7_bench.
const Workload& large() {
    static const Workload w = make_workload(1'000'000, {SplitKind::lines_per_part, 512});
    return w;
}

// The size of the largest fixture, in its three parts.
const Workload& fixture_sized() {
    static const Workload w = make_workload(30'000, {SplitKind::parts, 3});
    return w;
}

void encode(benchmark::State& state, const Workload& w) {
    for (auto _ : state) {
        EncodedSet set = encode_set(w.file, "bench.bin", 0x28746000, w.options);
        if (set.parts.size() != w.set.parts.size()) state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(set.parts.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.set_bytes));
}

void decode(benchmark::State& state, const Workload& w) {
    for (auto _ : state) {
        SetDecoder decoder;
        for (std::size_t k = 0; k < w.set.parts.size(); ++k)
            benchmark::DoNotOptimize(
                decoder.add_part(static_cast<unsigned>(k + 1), w.set.parts[k].text));
        if (!decoder.complete()) state.SkipWithError("set did not decode");
        benchmark::DoNotOptimize(decoder.data().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.set_bytes));
}

// Over the finished lines: both CRCs of each, and each written out.
void floor(benchmark::State& state, const Workload& w) {
    for (auto _ : state) {
        std::vector<std::string> out(w.set.parts.size());
        for (std::size_t k = 0; k < w.set.parts.size(); ++k) {
            std::string_view text = w.set.parts[k].text;
            std::string& written = out[k];
            written.reserve(text.size());
            for (std::size_t at = 0; at + kLineLength < text.size(); at += kLineLength + 1) {
                std::string_view line = text.substr(at, kLineLength);
                benchmark::DoNotOptimize(crc7p(line.substr(0, kDataChars)));
                benchmark::DoNotOptimize(crc7p_reversed(line.substr(0, 67)));
                written.append(line).push_back('\n');
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.set_bytes));
}

void BM_Floor_Fixture(benchmark::State& state) {
    floor(state, fixture_sized());
}
void BM_Encode_Fixture(benchmark::State& state) {
    encode(state, fixture_sized());
}
void BM_Decode_Fixture(benchmark::State& state) {
    decode(state, fixture_sized());
}
void BM_Floor_1MB(benchmark::State& state) {
    floor(state, large());
}
void BM_Encode_1MB(benchmark::State& state) {
    encode(state, large());
}
void BM_Decode_1MB(benchmark::State& state) {
    decode(state, large());
}

BENCHMARK(BM_Floor_Fixture);
BENCHMARK(BM_Encode_Fixture);
BENCHMARK(BM_Decode_Fixture);
BENCHMARK(BM_Floor_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode_1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_1MB)->Unit(benchmark::kMillisecond);

}  // namespace
