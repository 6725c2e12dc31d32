#include "console/answer_fields.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace karvelon::console {

namespace {

// The digits of a number must be exact as one integer, and so must powers of ten up to the
// 18th; that takes a significand of 64 bits: the x87 extended format on x86-64, the
// quadruple format on AArch64. 32-bit ARM's long double is a double, of 53 bits: there
// keep_side_of_half below mends what its digits lose.
static_assert(std::numeric_limits<long double>::digits >= 64 || LDBL_MANT_DIG == 53,
              "number answers need a 64-bit significand, or the mending for a double");

constexpr int most_digits = 18;
constexpr int largest_power = 306;
// An exponent is only ever compared with the power range; this keeps a very long one from
// overflowing while still being far outside that range.
constexpr int exponent_ceiling = 100000;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

long double power_of_ten(int exponent) {
    long double power = 1.0L;
    for (int i = 0; i < exponent; ++i) power *= 10.0L;
    return power;
}

#if LDBL_MANT_DIG < 64
// Where long double is a double, a value within a hair of a half can round onto the half
// or past it. The digits, exact as an integer, say on which side of the half the typed
// number lies; the value goes back to that side by the least step, so that it gives the
// choice that the digits mean.
long double keep_side_of_half(long double value, std::uint64_t digits, int fraction_power) {
    if (fraction_power > most_digits) return value;  // below 0.1: far from any half
    std::uint64_t scale = 1;
    for (int i = 0; i < fraction_power; ++i) scale *= 10;
    const std::uint64_t whole = digits / scale;
    const std::uint64_t rest = digits % scale;
    if (whole >= (std::uint64_t{1} << (LDBL_MANT_DIG - 2))) return value;
    const long double half = static_cast<long double>(whole) + 0.5L;
    if (2 * rest == scale) return half;
    if (2 * rest < scale && value >= half) return std::nextafter(half, 0.0L);
    if (2 * rest > scale && value <= half) return std::nextafter(half, 2 * half);
    return value;
}
#endif

}  // namespace

AnswerLine::AnswerLine(std::string typed) : line_(std::move(typed)) {}

bool AnswerLine::at_digit() const {
    return !at_end() && is_digit(line_[position_]);
}

void AnswerLine::skip_spaces() {
    while (at(' ')) ++position_;
}

std::string AnswerLine::take_text_field() {
    skip_spaces();
    if (at_end()) return {};
    if (at('"')) {
        const std::size_t start = position_ + 1;
        const std::size_t close = line_.find('"', start);
        if (close == std::string::npos) {
            position_ = line_.size();
            return line_.substr(start);
        }
        position_ = close + 1;
        skip_spaces();
        if (at(',')) ++position_;
        return line_.substr(start, close - start);
    }
    const std::size_t start = position_;
    const std::size_t comma = line_.find(',', start);
    if (comma == std::string::npos) {
        position_ = line_.size();
        return line_.substr(start);
    }
    position_ = comma + 1;
    return line_.substr(start, comma - start);
}

long double AnswerLine::take_number_field() {
    skip_spaces();
    const long double value = at('&') ? read_radix() : read_decimal();
    skip_spaces();
    if (at(',')) {
        ++position_;
        skip_spaces();
    }
    return value;
}

long double AnswerLine::read_decimal() {
    bool negative = false;
    if (at('+') || at('-')) {
        negative = at('-');
        ++position_;
    }

    std::uint64_t digits = 0;
    int digit_count = 0;
    int fraction_digits = 0;
    auto take_digit = [&] {
        // Past 18 digits the value is 0 anyway; stop adding so that nothing overflows.
        if (digit_count < most_digits) digits = digits * 10 + (line_[position_] - '0');
        ++digit_count;
        ++position_;
    };
    while (at_digit()) take_digit();
    if (at('.')) {
        ++position_;
        while (at_digit()) {
            take_digit();
            ++fraction_digits;
        }
    }
    if (digit_count == 0) return 0.0L;

    int exponent = 0;
    if (at('E') || at('e') || at('D') || at('d')) {
        ++position_;
        bool negative_exponent = false;
        if (at('+') || at('-')) {
            negative_exponent = at('-');
            ++position_;
        }
        // A letter with no digits after it spoils the whole number, not just the exponent.
        if (!at_digit()) return 0.0L;
        while (at_digit()) {
            exponent = std::min(exponent * 10 + (line_[position_] - '0'), exponent_ceiling);
            ++position_;
        }
        if (negative_exponent) exponent = -exponent;
    }

    if (digit_count > most_digits) return 0.0L;
    const int power = exponent - fraction_digits;
    if (power < -largest_power || power > largest_power) return 0.0L;

    // The integer is exact and so is every power up to 10^27, so a number of any everyday
    // size is rounded once at most.
    const auto mantissa = static_cast<long double>(digits);
    long double magnitude =
        power >= 0 ? mantissa * power_of_ten(power) : mantissa / power_of_ten(-power);
#if LDBL_MANT_DIG < 64
    if (power < 0) magnitude = keep_side_of_half(magnitude, digits, -power);
#endif
    return negative ? -magnitude : magnitude;
}

long double AnswerLine::read_radix() {
    ++position_;  // the ampersand
    int base = 8;
    if (!at_end()) {
        switch (line_[position_]) {
            case 'H':
            case 'h':
                base = 16;
                ++position_;
                break;
            case 'O':
            case 'o':
            case 'Q':
            case 'q':
                ++position_;
                break;
            case 'B':
            case 'b':
                base = 2;
                ++position_;
                break;
            default:
                break;  // a bare & is octal, and what follows it is already a digit
        }
    }

    // Every digit of the base is read, also past the 16 bits that are too many.
    std::uint16_t bits = 0;
    const char* const begin = line_.data() + position_;
    const auto [end, failed] = std::from_chars(begin, line_.data() + line_.size(), bits, base);
    position_ += static_cast<std::size_t>(end - begin);
    if (failed != std::errc()) return 0.0L;
    // The 16 bits are a two's-complement number: &HFFFF is -1.
    return static_cast<std::int16_t>(bits);
}

std::optional<std::int16_t> to_choice_number(long double value) {
    // Beyond this nothing can round into range.
    if (!(std::fabs(value) < 65536.0L)) return std::nullopt;
    // Halves to the even side: the default rounding mode, which nothing here changes.
    const long double rounded = std::nearbyintl(value);
    if (rounded < -32768.0L || rounded > 32767.0L) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace karvelon::console
