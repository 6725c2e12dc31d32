#include "charset/terminal_text.h"

#include <optional>

#include "charset/cp437.h"
#include "charset/glyph_set.h"

namespace karvelon::charset {

namespace {

// The code point of a valid UTF-8 sequence of two to four bytes at the
// front of `text`, and its length.
struct Decoded {
    char32_t point;
    std::size_t length;
};
std::optional<Decoded> decode_utf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and points beyond Unicode are no characters.
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
        (point >= 0xD800 && point <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{point, length};
}

// The nearest ASCII character of a code point that code page 437 has.
std::optional<char> nearest_ascii(char32_t point) {
    static const GlyphSet ascii(TerminalCharset{Encoding::ascii, {}});
    for (int byte = 0x80; byte < 256; ++byte) {
        const std::string_view glyph = cp437_utf8(static_cast<unsigned char>(byte));
        if (decode_utf8(glyph) && decode_utf8(glyph)->point == point) {
            return ascii.glyph(static_cast<unsigned char>(byte)).bytes[0];
        }
    }
    return std::nullopt;
}

}  // namespace

std::string text_for_terminal(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::utf8) return std::string(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            result += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (const auto decoded = decode_utf8(text.substr(i))) {
            const std::string_view own = byte_for(decoded->point, encoding);
            if (!own.empty()) {
                result += own;
            } else {
                result += nearest_ascii(decoded->point).value_or('?');
            }
            i += decoded->length;
            continue;
        }
        // Not UTF-8: a byte of the terminal's own 8-bit set, or nothing it can show.
        const bool own_set = (encoding == Encoding::latin1 || encoding == Encoding::latin9 ||
                              encoding == Encoding::cp437) &&
                             byte >= 0xA0;
        result += own_set ? static_cast<char>(byte) : '?';
        ++i;
    }
    return result;
}

std::string text_for_this_terminal(std::string_view text) {
    static const Encoding encoding = detect_terminal_charset().encoding;
    return text_for_terminal(text, encoding);
}

}  // namespace karvelon::charset
