/*
 * Checks one UTF-8 sequence: the lead byte sets its length and narrows the range of the second
 * byte, and later bytes need only be continuation bytes.
 */
#include "dosname/utf8.h"

namespace karvelon::dosname {

namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

unsigned char at(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

}  // namespace

std::size_t utf8_length(std::string_view text, std::size_t i) {
    unsigned char lead = at(text, i);
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xbf;
    if (in(lead, 0xc2, 0xdf)) {
        length = 2;
    } else if (in(lead, 0xe0, 0xef)) {
        length = 3;
        // These limits refuse overlong forms (after 0xe0 and 0xf0), surrogates (0xed) and code
        // points above U+10FFFF (0xf4).
        if (lead == 0xe0) second_low = 0xa0;
        if (lead == 0xed) second_high = 0x9f;
    } else if (in(lead, 0xf0, 0xf4)) {
        length = 4;
        if (lead == 0xf0) second_low = 0x90;
        if (lead == 0xf4) second_high = 0x8f;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused.
    if (i + length > text.size() || !in(at(text, i + 1), second_low, second_high)) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!in(at(text, i + k), 0x80, 0xbf)) return 0;
    }
    return length;
}

}  // namespace karvelon::dosname
