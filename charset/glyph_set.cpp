#include "charset/glyph_set.h"

#include <optional>

#include "charset/cp437.h"

namespace karvelon::charset {

namespace {

// The nearest ASCII character of each code-page-437 glyph, one row of 16
// bytes a line: lines and corners as + - | =, blocks as #. The printable
// ASCII row stands for itself.
constexpr std::string_view kNearestAscii =
    " oo******oo**dd*"  // 0x00-0x0F  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS-|^v><L-^v"  // 0x10-0x1F  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    "                "  // 0x20-0x7F  themselves
    "                "
    "                "
    "                "
    "                "
    "               ^"  // 0x7F ⌂
    "CueaaaaceeeiiiAA"  // 0x80-0x8F  ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOUcLYPf"  // 0x90-0x9F  ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao?--//!<>"  // 0xA0-0xAF  áíóúñÑªº¿⌐¬½¼¡«»
    "###|++++++|+++++"  // 0xB0-0xBF  ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"  // 0xC0-0xCF  └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#####"  // 0xD0-0xDF  ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "aBGpSsutFOOd8fen"  // 0xE0-0xEF  αßΓπΣσµτΦΘΩδ∞φε∩
    "=+><()/~o..vn2# ";  // 0xF0-0xFF  ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
static_assert(kNearestAscii.size() == 256, "one character for every byte value");

// The VT100 line-drawing letter that draws a glyph, the double and mixed
// lines of code page 437 with the single ones nearest to them. `line`: lines
// and blocks, which the set draws better than any character of a locale;
// the others only where the locale lacks them.
struct LineLetter {
    char32_t code_point;
    char letter;
    bool line;
};
constexpr LineLetter kLineLetters[] = {
    {U'─', 'q', true},  {U'│', 'x', true},  {U'┌', 'l', true},  {U'┐', 'k', true},
    {U'└', 'm', true},  {U'┘', 'j', true},  {U'├', 't', true},  {U'┤', 'u', true},
    {U'┬', 'w', true},  {U'┴', 'v', true},  {U'┼', 'n', true},  {U'═', 'q', true},
    {U'║', 'x', true},  {U'╒', 'l', true},  {U'╓', 'l', true},  {U'╔', 'l', true},
    {U'╕', 'k', true},  {U'╖', 'k', true},  {U'╗', 'k', true},  {U'╘', 'm', true},
    {U'╙', 'm', true},  {U'╚', 'm', true},  {U'╛', 'j', true},  {U'╜', 'j', true},
    {U'╝', 'j', true},  {U'╞', 't', true},  {U'╟', 't', true},  {U'╠', 't', true},
    {U'╡', 'u', true},  {U'╢', 'u', true},  {U'╣', 'u', true},  {U'╤', 'w', true},
    {U'╥', 'w', true},  {U'╦', 'w', true},  {U'╧', 'v', true},  {U'╨', 'v', true},
    {U'╩', 'v', true},  {U'╪', 'n', true},  {U'╫', 'n', true},  {U'╬', 'n', true},
    {U'█', '0', true},  {U'░', 'a', true},  {U'▒', 'a', true},  {U'▓', 'a', true},
    {U'♦', '`', false}, {U'°', 'f', false}, {U'±', 'g', false}, {U'·', '~', false},
    {U'∙', '~', false}, {U'•', '~', false}, {U'←', ',', false}, {U'→', '+', false},
    {U'↑', '-', false}, {U'↓', '.', false}, {U'≤', 'y', false}, {U'≥', 'z', false},
    {U'π', '{', false}, {U'£', '}', false},
};

char32_t code_point_of(std::string_view utf8) {
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) return lead;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t point = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length && i < utf8.size(); ++i) {
        point = (point << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    return point;
}

// What the terminal draws a line-drawing letter with, if its set has it.
std::optional<char> drawn_with(const LineDrawing& line_drawing, char letter) {
    if (!line_drawing.available()) return std::nullopt;
    for (std::size_t i = 0; i + 1 < line_drawing.pairs.size(); i += 2) {
        if (line_drawing.pairs[i] != letter) continue;
        const auto drawn = static_cast<unsigned char>(line_drawing.pairs[i + 1]);
        // A byte it would act on is no drawing.
        if (drawn < 0x20 || drawn == 0x7F || (drawn >= 0x80 && drawn < 0xA0)) return std::nullopt;
        return static_cast<char>(drawn);
    }
    return std::nullopt;
}

const LineLetter* line_letter_of(char32_t point) {
    for (const LineLetter& entry : kLineLetters) {
        if (entry.code_point == point) return &entry;
    }
    return nullptr;
}

// Latin-9 puts other characters where Latin-1 has these.
bool latin9_differs(char32_t point) {
    switch (point) {
        case 0xA4:
        case 0xA6:
        case 0xA8:
        case 0xB4:
        case 0xB8:
        case 0xBC:
        case 0xBD:
        case 0xBE:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string_view byte_for(char32_t code_point, Encoding encoding) {
    static constexpr std::array<char, 256> kBytes = [] {
        std::array<char, 256> bytes{};
        for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i);
        return bytes;
    }();
    auto one = [&](unsigned value) { return std::string_view(&kBytes[value], 1); };
    if (code_point >= 0x20 && code_point < 0x7F) return one(code_point);
    switch (encoding) {
        case Encoding::latin1:
            if (code_point >= 0xA0 && code_point <= 0xFF) return one(code_point);
            return {};
        case Encoding::latin9:
            if (code_point >= 0xA0 && code_point <= 0xFF && !latin9_differs(code_point)) {
                return one(code_point);
            }
            return {};
        case Encoding::cp437:
            for (unsigned byte = 0x80; byte < 256; ++byte) {
                if (code_point_of(cp437_utf8(static_cast<unsigned char>(byte))) == code_point) {
                    return one(byte);
                }
            }
            return {};
        case Encoding::utf8:
        case Encoding::ascii:
            return {};
    }
    return {};
}

GlyphSet::GlyphSet(const TerminalCharset& charset)
    : encoding_(charset.encoding), line_drawing_(charset.line_drawing) {
    if (!line_drawing_.available()) line_drawing_ = {};
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const std::size_t index = byte;
        const std::string_view nearest = kNearestAscii.substr(index, 1);
        const bool printable_ascii = byte >= 0x20 && byte < 0x7F;
        std::string& bytes = bytes_[index];
        bool line_drawing = false;
        if (encoding_ == Encoding::utf8) {
            bytes = cp437_utf8(byte);
        } else if (printable_ascii) {
            bytes = std::string(1, static_cast<char>(byte));
        } else if (encoding_ == Encoding::cp437) {
            bytes = byte >= 0x80 ? std::string(1, static_cast<char>(byte)) : std::string(nearest);
        } else {
            const char32_t point = code_point_of(cp437_utf8(byte));
            const LineLetter* letter = line_letter_of(point);
            const std::string_view own = byte_for(point, encoding_);
            const std::optional<char> drawn =
                letter != nullptr ? drawn_with(line_drawing_, letter->letter) : std::nullopt;
            if (drawn && (letter->line || own.empty())) {
                bytes = std::string(1, *drawn);
                line_drawing = true;
            } else if (!own.empty()) {
                bytes = own;
            } else {
                bytes = nearest;
            }
        }
        glyphs_[index] = Glyph{bytes_[index], line_drawing};
    }
}

}  // namespace karvelon::charset
