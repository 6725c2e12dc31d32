#include "sevenplus/data_line.h"

#include <algorithm>
#include <cstring>

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/line_check.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::size_t kGroups = kHalfChars / kGroupChars;
constexpr std::uint64_t kGroupLimit = std::uint64_t{1} << kGroupBits;
static_assert(kGroups * kGroupBits >= kHalfBytes * 8 && kGroups * kGroupBits < kHalfBytes * 8 + 8);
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

#if defined(__SIZEOF_INT128__)
// 128-bit arithmetic, which GCC and clang both have on 64-bit processors.
__extension__ using u128 = unsigned __int128;
#endif

// place[k][b]: what character b adds to a group of four digits in place k,
// that is its digit times 216^k; a byte that is no digit adds 2^40, which
// no sum of four digits reaches.
using GroupPlaces = std::array<std::array<std::uint64_t, 256>, 4>;

constexpr GroupPlaces make_group_places() {
    GroupPlaces t{};
    std::uint64_t scale = 1;
    for (auto& row : t) {
        for (unsigned b = 0; b < 256; ++b) {
            const int d = digit_of(static_cast<char>(b));
            row[b] = d < 0 ? std::uint64_t{1} << 40 : static_cast<std::uint64_t>(d) * scale;
        }
        scale *= kRadix;
    }
    return t;
}

constexpr GroupPlaces kGroupPlaces = make_group_places();

constexpr const GroupPlaces& group_places() {
    return kGroupPlaces;
}

#if defined(__SIZEOF_INT128__)
void store_big_endian(std::uint8_t* to, u128 value) {
    const std::uint64_t words[2] = {__builtin_bswap64(static_cast<std::uint64_t>(value >> 64)),
                                    __builtin_bswap64(static_cast<std::uint64_t>(value))};
    std::memcpy(to, words, sizeof words);
}

// 31 bytes from eight 31-bit groups: the first four make 124 bits, 15 bytes
// and 4 bits over; those and the other four make 128. Each written as 16
// bytes, most significant first; the second begins on the last byte of the
// first, which holds only those 4 bits.
void store_groups(std::uint8_t* o, const std::array<std::uint64_t, kGroups>& group) {
    std::array<u128, kGroups> v{};
    for (std::size_t g = 0; g < kGroups; ++g) v[g] = group[g];
    const u128 first = (v[0] << 93) | (v[1] << 62) | (v[2] << 31) | v[3];
    store_big_endian(o, first << 4);
    store_big_endian(o + 15,
                     ((first & 0xF) << 124) | (v[4] << 93) | (v[5] << 62) | (v[6] << 31) | v[7]);
}
#else
// The same 31 bytes a byte at a time, for processors without 128-bit
// arithmetic (32-bit ARM): never more than 38 bits wait in the accumulator.
void store_groups(std::uint8_t* o, const std::array<std::uint64_t, kGroups>& group) {
    std::uint64_t acc = 0;
    unsigned bits = 0;
    for (const std::uint64_t value : group) {
        acc = (acc << kGroupBits) | value;
        bits += kGroupBits;
        while (bits >= 8) {
            bits -= 8;
            *o++ = static_cast<std::uint8_t>(acc >> bits);
        }
        acc &= (std::uint64_t{1} << bits) - 1;
    }
}
#endif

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
            std::size_t c = half * kHalfChars + g * kGroupChars;
            std::uint64_t v = 0;
            for (std::size_t k = kGroupChars; k-- > 0;) {
                int d = digit_of(line[c + k]);
                if (d < 0) return std::nullopt;
                v = v * kRadix + static_cast<unsigned>(d);
            }
            if (v >= kGroupLimit) return std::nullopt;
            acc = (acc << kGroupBits) | v;
            bits += kGroupBits;
            while (bits >= 8) {
                bits -= 8;
                out.bytes[o++] = static_cast<std::uint8_t>(acc >> bits);
            }
            acc &= (1ull << bits) - 1;
        }
    }
    return out;
}

std::optional<DataLine> read_valid_data_line(std::string_view line) {
    if (line.size() != kLineLength) return std::nullopt;
    const auto* c = reinterpret_cast<const unsigned char*>(line.data());
    // Both CRCs as XORs of the characters' weights: every lookup is
    // independent of the others, and two accumulators each halve the chain
    // of XORs.
    const auto& weight = detail::kWeights;
    unsigned forward[2] = {0, 0};
    unsigned backward[2] = {0, 0};
    for (std::size_t i = 0; i < kDataChars; i += 2) {
        forward[0] ^= weight[kDataChars - 1 - i][c[i]];
        forward[1] ^= weight[kDataChars - 2 - i][c[i + 1]];
        backward[0] ^= weight[i][c[i]];
        backward[1] ^= weight[i + 1][c[i + 1]];
    }
    for (std::size_t i = kDataChars; i < kCheck2Covers; ++i) backward[0] ^= weight[i][c[i]];
    // The tag's three digits and check 2's two, which follow them.
    static_assert(kCheck2Column == kTagColumn + 3);
    int field[5];
    int any_bad = 0;
    for (std::size_t i = 0; i < 5; ++i) any_bad |= field[i] = digit_of(line[kTagColumn + i]);
    if (any_bad < 0) return std::nullopt;
    const auto tag =
        static_cast<unsigned>(field[0]) +
        kRadix * (static_cast<unsigned>(field[1]) + kRadix * static_cast<unsigned>(field[2]));
    const auto check2 = static_cast<unsigned>(field[3]) + kRadix * static_cast<unsigned>(field[4]);
    if ((tag >> kLineNumberShift) > kMaxLineNumber ||
        ((forward[0] ^ forward[1]) & kLineCrcMask) != (tag & kLineCrcMask) ||
        ((backward[0] ^ backward[1]) & kCheck2Mask) != check2)
        return std::nullopt;
    DataLine out;
    out.number = tag >> kLineNumberShift;
    const auto& place = group_places();
    for (std::size_t half = 0; half < 2; ++half) {
        std::array<std::uint64_t, kGroups> v{};
        std::uint64_t too_large = 0;
        for (std::size_t g = 0; g < kGroups; ++g) {
            const unsigned char* d = c + half * kHalfChars + g * kGroupChars;
            // A character that is no digit adds a bit far above the 31.
            const std::uint64_t value =
                place[0][d[0]] + place[1][d[1]] + place[2][d[2]] + place[3][d[3]];
            too_large |= value >> kGroupBits;
            v[g] = value;
        }
        if (too_large != 0) return std::nullopt;
        store_groups(out.bytes.data() + half * kHalfBytes, v);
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
            while (bits < static_cast<int>(kGroupBits)) {
                acc = (acc << 8) | *in++;
                bits += 8;
            }
            bits -= static_cast<int>(kGroupBits);
            auto v = static_cast<unsigned>((acc >> bits) & (kGroupLimit - 1));
            acc &= (1ull << bits) - 1;
            const auto& low = pairs[v % kPairs];
            const auto& high = pairs[v / kPairs];
            digit = std::copy(high.begin(), high.end(), std::copy(low.begin(), low.end(), digit));
        }
    }
    const std::string_view line(out, kLineLength);
    unsigned tag =
        (number << kLineNumberShift) | (crc7p(line.substr(0, kDataChars)) & kLineCrcMask);
    for (std::size_t k = kTagColumn; k < kCheck2Column; ++k) {
        *digit++ = code_char(tag % kRadix);
        tag /= kRadix;
    }
    std::uint16_t check2 = line_check2(line);
    out[kCheck2Column] = code_char(check2 % kRadix);
    out[kCheck2Column + 1] = code_char(check2 / kRadix);
}

}  // namespace karvelon::sevenplus
