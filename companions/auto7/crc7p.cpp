#include "companions/auto7/crc7p.h"

namespace karvelon::sevenplus {

namespace {

// Lines are 69 characters (70 before a deletion repair), so 70 positions cover
// every weight a repair asks for.
constexpr unsigned kMaxFollowing = 70;

using WeightTable = std::array<std::array<std::uint16_t, 256>, kMaxFollowing>;

constexpr WeightTable make_weights() {
    WeightTable w{};
    for (unsigned b = 0; b < 256; ++b) {
        auto r = static_cast<std::uint16_t>(b);
        for (unsigned k = 0; k < kMaxFollowing; ++k) {
            w[k][b] = r;
            r = crc7p_step(r, 0);
        }
    }
    return w;
}

constexpr WeightTable kWeights = make_weights();

}  // namespace

std::uint16_t crc7p_weight(unsigned following, unsigned char b) { return kWeights[following][b]; }

}  // namespace karvelon::sevenplus
