#include "companions/auto7/data_line.h"

#include <algorithm>

#include "companions/auto7/alphabet.h"
#include "companions/auto7/crc7p.h"
#include "companions/auto7/line_check.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::size_t kHalfBytes = 31;
constexpr std::size_t kGroups = 8;
constexpr std::uint64_t kGroupLimit = 1ull << 31;
constexpr unsigned kPairs = kRadix * kRadix;

// Two digits at a time, lowest first: a group of 31 bits is two such pairs,
// which halves the divisions of the encoder's inner loop.
const std::array<std::array<char, 2>, kPairs>& digit_pairs() {
    static const auto table = [] {
        std::array<std::array<char, 2>, kPairs> t{};
        for (unsigned v = 0; v < kPairs; ++v) t[v] = {code_char(v % kRadix), code_char(v / kRadix)};
        return t;
    }();
    return table;
}

}  // namespace

std::optional<DataLine> decode_data_line(std::string_view line) {
    auto tag = stored_tag(line);
    if (!tag) return std::nullopt;
    DataLine out;
    out.number = tag->number;
    std::size_t o = 0;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t acc = 0;
        int bits = 0;
        for (std::size_t g = 0; g < kGroups; ++g) {
            std::size_t c = half * 32 + g * 4;
            std::uint64_t v = 0;
            for (std::size_t k = 4; k-- > 0;) {
                int d = digit_of(line[c + k]);
                if (d < 0) return std::nullopt;
                v = v * kRadix + static_cast<unsigned>(d);
            }
            if (v >= kGroupLimit) return std::nullopt;
            acc = (acc << 31) | v;
            bits += 31;
            while (bits >= 8) {
                bits -= 8;
                out.bytes[o++] = static_cast<std::uint8_t>(acc >> bits);
            }
            acc &= (1ull << bits) - 1;
        }
    }
    return out;
}

std::string encode_data_line(const std::array<std::uint8_t, kBytesPerLine>& bytes,
                             unsigned number) {
    std::string line(kLineLength, '\0');
    write_data_line(bytes.data(), number, line.data());
    return line;
}

void write_data_line(const std::uint8_t* bytes, unsigned number, char* out) {
    const auto& pairs = digit_pairs();
    char* digit = out;
    for (std::size_t half = 0; half < 2; ++half) {
        std::uint64_t acc = 0;
        int bits = 0;
        const std::uint8_t* in = bytes + half * kHalfBytes;
        for (std::size_t g = 0; g < kGroups; ++g) {
            while (bits < 31) {
                acc = (acc << 8) | *in++;
                bits += 8;
            }
            bits -= 31;
            auto v = static_cast<unsigned>((acc >> bits) & (kGroupLimit - 1));
            acc &= (1ull << bits) - 1;
            const auto& low = pairs[v % kPairs];
            const auto& high = pairs[v / kPairs];
            digit = std::copy(high.begin(), high.end(), std::copy(low.begin(), low.end(), digit));
        }
    }
    const std::string_view line(out, kLineLength);
    unsigned tag = (number << 14) | (crc7p(line.substr(0, kDataChars)) & 0x3FFF);
    for (int k = 0; k < 3; ++k) {
        *digit++ = code_char(tag % kRadix);
        tag /= kRadix;
    }
    std::uint16_t check2 = line_check2(line);
    out[67] = code_char(check2 % kRadix);
    out[68] = code_char(check2 / kRadix);
}

}  // namespace karvelon::sevenplus
