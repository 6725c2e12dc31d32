// The text and number field readers over any line, several fields a line in
// any order, and the conversion of any number value to a choice number.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/answer_fields.h"
#include "fuzz/fuzz_check.h"

using karvelon::console::AnswerLine;
using karvelon::console::to_choice_number;
using karvelon::fuzz::check;

namespace {

void check_choice(long double value) {
    const auto choice = to_choice_number(value);
    if (!choice) {
        // Only values that cannot round into 16 bits are refused.
        check(!(std::fabs(value) < 32767.5L), "a value in range gives a choice number");
        return;
    }
    check(std::fabs(value - static_cast<long double>(*choice)) <= 0.5L,
          "a choice number is the nearest integer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const auto order = provider.ConsumeIntegral<std::uint16_t>();
    // Any bits at all: infinities, NaNs and unnormal extended values included.
    long double raw = 0.0L;
    const auto raw_bytes = provider.ConsumeBytes<std::uint8_t>(sizeof raw);
    if (!raw_bytes.empty()) std::memcpy(&raw, raw_bytes.data(), raw_bytes.size());
    check_choice(raw);

    const std::string typed = provider.ConsumeRemainingBytesAsString();
    AnswerLine line(typed);
    std::size_t position = line.read_position();
    // More fields than the line can hold: reading past the end must be harmless.
    for (int field = 0; field < 16; ++field) {
        if ((order >> field) & 1) {
            const std::string text = line.take_text_field();
            check(text.size() <= typed.size(), "a text field is no longer than the line");
            check(typed.find(text) != std::string::npos, "a text field is part of the line");
        } else {
            const long double number = line.take_number_field();
            check(std::isfinite(number), "a number field is finite");
            check_choice(number);
        }
        check(line.read_position() >= position, "the read position never goes back");
        check(line.read_position() <= typed.size(), "the read position stays on the line");
        position = line.read_position();
    }
    return 0;
}
