#pragma once

#include <array>
#include <string>
#include <string_view>

#include "charset/terminal_charset.h"

namespace karvelon::charset {

// What one screen cell's byte is sent as: the bytes, and whether they are
// meant in the terminal's line-drawing set.
struct Glyph {
    std::string_view bytes;
    bool line_drawing = false;
};

// How each of the 256 code-page-437 glyphs goes out on one terminal. In
// UTF-8 it is the glyph itself; on a code-page-437 terminal the byte itself
// (but a byte below 32 or 127, which such a terminal acts on); elsewhere
// lines and blocks come from the terminal's line-drawing set, other glyphs
// are the locale's own character where its set has it, and the rest the
// nearest ASCII character. Outside UTF-8 and code page 437 no glyph is a
// byte from 128 to 159, which a terminal would take for a control.
class GlyphSet {
  public:
    explicit GlyphSet(const TerminalCharset& charset = {});
    GlyphSet(const GlyphSet&) = delete;
    GlyphSet& operator=(const GlyphSet&) = delete;

    const Glyph& glyph(unsigned char byte) const { return glyphs_[byte]; }
    Encoding encoding() const { return encoding_; }
    // Switching to the line-drawing set and back; sent around glyphs that
    // need it. Enabling it: once, and again whenever a command had the terminal.
    const std::string& enter_line_drawing() const { return line_drawing_.enter; }
    const std::string& exit_line_drawing() const { return line_drawing_.exit; }
    const std::string& enable_line_drawing() const { return line_drawing_.enable; }

  private:
    Encoding encoding_;
    LineDrawing line_drawing_;
    std::array<std::string, 256> bytes_;
    std::array<Glyph, 256> glyphs_;
};

// The character that the terminal shows for a Unicode code point, as one
// byte of its set, or empty when its set has none. Not for UTF-8.
std::string_view byte_for(char32_t code_point, Encoding encoding);

}  // namespace karvelon::charset
