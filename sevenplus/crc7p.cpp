#include "sevenplus/crc7p.h"

namespace karvelon::sevenplus {

namespace {

using detail::kMaxFollowing;

constexpr std::uint32_t kPoly = 0x11021;

constexpr std::uint16_t multiply_mod_p(std::uint16_t a, std::uint16_t b) {
    std::uint32_t product = 0;
    for (int bit = 15; bit >= 0; --bit) {
        product <<= 1;
        if (product & 0x10000) product ^= kPoly;
        if ((b >> bit) & 1) product ^= a;
    }
    return static_cast<std::uint16_t>(product);
}

// x^-1 = x^15 + x^11 + x^4, since x * (x^15 + x^11 + x^4) = P + 1.
constexpr std::uint16_t kInverseX = 0x8810;
static_assert(multiply_mod_p(kInverseX, 2) == 1);

// Multiplying by x^(-8k) is linear, so it splits into the high and low byte.
struct UnweightTable {
    std::array<std::array<std::uint16_t, 256>, kMaxFollowing> high{};
    std::array<std::array<std::uint16_t, 256>, kMaxFollowing> low{};
};

constexpr UnweightTable make_unweights() {
    UnweightTable t;
    std::uint16_t inverse = 1;  // x^(-8k)
    for (unsigned k = 0; k < kMaxFollowing; ++k) {
        // Products of the single bits; every other entry is a sum of them.
        for (unsigned bit = 0; bit < 8; ++bit) {
            t.low[k][1u << bit] = multiply_mod_p(static_cast<std::uint16_t>(1u << bit), inverse);
            t.high[k][1u << bit] =
                multiply_mod_p(static_cast<std::uint16_t>(1u << (bit + 8)), inverse);
        }
        for (unsigned b = 3; b < 256; ++b) {
            unsigned lowest = b & (~b + 1);
            if (b == lowest) continue;
            t.low[k][b] = t.low[k][b ^ lowest] ^ t.low[k][lowest];
            t.high[k][b] = t.high[k][b ^ lowest] ^ t.high[k][lowest];
        }
        for (int i = 0; i < 8; ++i) inverse = multiply_mod_p(inverse, kInverseX);
    }
    return t;
}

// Built on first use: too large for some compilers' constant evaluation.
const UnweightTable& unweights() {
    static const UnweightTable table = make_unweights();
    return table;
}

}  // namespace

std::uint16_t crc7p_weight(unsigned following, unsigned char b) {
    return detail::kWeights[following][b];
}

unsigned crc7p_unweight(unsigned following, std::uint16_t w) {
    const UnweightTable& t = unweights();
    return t.high[following][w >> 8] ^ t.low[following][w & 0xFF];
}

}  // namespace karvelon::sevenplus
