/*
 * Makes a name received with a file fit to create in the current directory. output_file_name tries
 * the long name, then the short one in lower case, then a fixed name, so its result is never
 * empty. sanitise_file_name does the cleaning, and utf8_length lets it copy valid multibyte
 * characters whole.
 */
#include "companions/auto7/file_name.h"

#include "companions/auto7/words.h"
#include "dosname/letter_case.h"

namespace karvelon::sevenplus {

namespace {

bool in(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// The length of the valid UTF-8 sequence of two bytes or more that starts at
// byte i of text, or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    };
    const unsigned char lead = at(i);
    // The second byte has a narrower range after four leads: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (in(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (in(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (in(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size() || !in(at(i + 1), low, high)) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!in(at(i + k), 0x80, 0xBF)) return 0;
    return length;
}

}  // namespace

std::string sanitise_file_name(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        auto b = static_cast<unsigned char>(name[i]);
        std::size_t length = utf8_length(name, i);
        // C2 80 to C2 9F are valid UTF-8 but encode control characters; both bytes together become
        // one underscore.
        const bool c1_in_utf8 =
            b == 0xC2 && length == 2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (length > 0 && !c1_in_utf8) {
            out.append(name.substr(i, length));
            i += length;
            continue;
        }
        // Controls of either kind, and the wildcards that no DOS name holds.
        bool replace =
            b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F) || c1_in_utf8 || b == '*' || b == '?';
        // A stray byte from 0xA0 up is kept as it is, even though it is not valid UTF-8.
        out += replace ? '_' : static_cast<char>(b);
        i += c1_in_utf8 ? 2 : 1;
    }
    // Leading dots, dashes and blanks go, so "..-a.txt" becomes "a.txt"; a name of nothing else
    // comes back empty.
    std::size_t start = out.find_first_not_of(".- ");
    if (start == std::string::npos) return {};
    out.erase(0, start);
    // Blanks at the end make a name that cannot be typed back.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string output_file_name(std::string_view long_name, std::string_view short_name) {
    std::string name = sanitise_file_name(long_name);
    if (name.empty()) name = sanitise_file_name(dosname::to_lower(short_name));
    if (name.empty()) name = "auto7.uit";
    return name;
}

}  // namespace karvelon::sevenplus
