/*
 * Follows the choice of what is sent to a terminal: from a codeset name to an encoding, from an
 * encoding and an optional line-drawing set to the bytes for each code page 437 glyph, and from
 * UTF-8 names to the terminal's own characters. The glyph tests build a GlyphSet from a
 * TerminalCharset and look at both the bytes and the flag that says they belong to the
 * line-drawing set. A rule shared by the glyph and name tests is that, outside UTF-8 and code page
 * 437, no control byte may come out. The two larger tables run as parameterized tests, the others
 * as loops with a trace.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "charset/glyph_set.h"
#include "charset/terminal_charset.h"
#include "charset/terminal_text.h"
#include "tests/harness/row_name.h"

namespace karvelon::charset {
namespace {

struct CodesetNamesGiveTheirEncodingCase {
    std::string_view codeset;
    Encoding encoding;
};

// Names count with or without their hyphens and in either case, as "UTF-8" and "utf8" show. KOI8-R
// is a real codeset without an Encoding of its own here, so it gets the ASCII fallback.
const CodesetNamesGiveTheirEncodingCase kCodesetNamesGiveTheirEncodingCases[] = {
    {"UTF-8", Encoding::utf8},         {"utf8", Encoding::utf8},
    {"ISO-8859-1", Encoding::latin1},  {"iso88591", Encoding::latin1},
    {"ISO-8859-15", Encoding::latin9}, {"CP437", Encoding::cp437},
    {"IBM437", Encoding::cp437},       {"ANSI_X3.4-1968", Encoding::ascii},
    {"KOI8-R", Encoding::ascii},       {"", Encoding::ascii},
};

// The row in words, as its trace and its name.
std::string what(const CodesetNamesGiveTheirEncodingCase& c) {
    return std::string(c.codeset);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const CodesetNamesGiveTheirEncodingCase& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class TerminalCharsetCodesets : public testing::TestWithParam<CodesetNamesGiveTheirEncodingCase> {};

TEST_P(TerminalCharsetCodesets, CodesetNamesGiveTheirEncoding) {
    const CodesetNamesGiveTheirEncodingCase& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(encoding_of_codeset(c.codeset), c.encoding);
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalCharsetCodesets,
                         testing::ValuesIn(kCodesetNamesGiveTheirEncodingCases),
                         [](const testing::TestParamInfo<CodesetNamesGiveTheirEncodingCase>& row) {
                             // GoogleTest wants unique test names without characters such as the
                             // hyphen in "UTF-8", so the row's text cannot serve as its name
                             // unchanged.
                             return karvelon::testing_support::row_name_in(
                                 kCodesetNamesGiveTheirEncodingCases, row.index,
                                 [](const CodesetNamesGiveTheirEncodingCase& c) {
                                     return what(c);
                                 });
                         });

// A VT100-like set: every letter drawn with itself, switched with ESC ( 0.
LineDrawing vt100_set() {
    // The first string is a list of pairs: the VT100 letter of a glyph, then the byte this
    // terminal draws it with. The next two strings switch the set on and off.
    return {"``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""};
}

// However a terminal that is neither UTF-8 nor code page 437 is described,
// no glyph is sent as a byte it would take for a control.
TEST(GlyphSet, OutsideUtf8AndCp437NoGlyphIsAControl) {
    for (const Encoding encoding : {Encoding::latin1, Encoding::latin9, Encoding::ascii}) {
        for (const LineDrawing& drawing : {LineDrawing{}, vt100_set()}) {
            const GlyphSet glyphs(TerminalCharset{encoding, drawing});
            for (int byte = 0; byte < 256; ++byte) {
                SCOPED_TRACE(testing::Message()
                             << "encoding " << static_cast<int>(encoding) << " byte " << byte);
                const std::string_view bytes = glyphs.glyph(static_cast<unsigned char>(byte)).bytes;
                // Stops the test on a wrong size, so that bytes[0] below is never read from an
                // empty view.
                ASSERT_EQ(bytes.size(), 1U);
                const auto out = static_cast<unsigned char>(bytes[0]);
                // Rules out 0x00 to 0x1F, DEL and the C1 range 0x80 to 0x9F. Bytes from 0xA0 up
                // may pass, such as 0xE9 for e acute in Latin-1.
                EXPECT_FALSE(out < 0x20 || (out >= 0x7F && out < 0xA0));
                if (encoding == Encoding::ascii) {
                    // With the check above this leaves 0x20 to 0x7E for ASCII.
                    EXPECT_LT(out, 0x7F);
                }
            }
        }
    }
}

TEST(GlyphSet, EachGlyphComesFromTheBestPlaceTheTerminalHas) {
    struct Case {
        const char* name;
        TerminalCharset charset;
        unsigned char byte;
        std::string_view bytes;
        bool line_drawing;
    };
    const TerminalCharset latin1_lines{Encoding::latin1, vt100_set()};
    const TerminalCharset latin1{Encoding::latin1, {}};
    const TerminalCharset latin9{Encoding::latin9, {}};
    const TerminalCharset ascii_lines{Encoding::ascii, vt100_set()};
    const TerminalCharset ascii{Encoding::ascii, {}};
    const TerminalCharset cp437{Encoding::cp437, {}};
    // The rows fix the order of preference: the locale's own character, then the line-drawing set,
    // then an ASCII look-alike. The degree sign 0xF8 shows it: Latin-1 sends 0xB0 although the set
    // has one too, while ASCII with the set sends "f" from it. The set has single lines only, so
    // the double corner 0xC9 becomes "l", the single upper left corner, and with no set at all it
    // becomes "+".
    const Case cases[] = {
        {"double corner from the line set", latin1_lines, 0xC9, "l", true},
        {"double line from the line set", latin1_lines, 0xCD, "q", true},
        {"shade from the line set", ascii_lines, 0xB0, "a", true},
        {"block that the set lacks in ASCII", ascii_lines, 0xDB, "#", false},
        {"degree from the locale before the line set", latin1_lines, 0xF8, "\xB0", false},
        {"degree from the line set without it in the locale", ascii_lines, 0xF8, "f", true},
        {"e acute from Latin-1", latin1, 0x82, "\xE9", false},
        {"a half from Latin-1", latin1, 0xAB, "\xBD", false},
        {"a half, which Latin-9 lacks", latin9, 0xAB, "/", false},
        {"double corner in ASCII", ascii, 0xC9, "+", false},
        {"double line in ASCII", ascii, 0xCD, "=", false},
        {"single line in ASCII", ascii, 0xC4, "-", false},
        {"double side in ASCII", ascii, 0xBA, "|", false},
        {"e acute in ASCII", ascii, 0x82, "e", false},
        {"smiley in ASCII", ascii, 0x01, "o", false},
        {"code page byte itself", cp437, 0xC9, "\xC9", false},
        {"code page byte in the C1 range itself", cp437, 0x82, "\x82", false},
        {"code page control byte as ASCII", cp437, 0x1B, "<", false},
        {"letters stay", ascii_lines, 'q', "q", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlyphSet glyphs(c.charset);
        EXPECT_EQ(glyphs.glyph(c.byte).bytes, c.bytes);
        // The flag matters as much as the byte: "q" is a horizontal line with the set switched on
        // and a plain letter without it, as the last row checks.
        EXPECT_EQ(glyphs.glyph(c.byte).line_drawing, c.line_drawing);
    }
}

// A set whose letters a terminal draws with bytes it would act on is not used.
TEST(GlyphSet, ALineDrawingSetThatDrawsWithControlsIsNotUsed) {
    // The pairs here are q drawn with 0x85, a C1 control, and x drawn with 0x1B, which is ESC.
    // These are the horizontal and vertical line, so 0xC4 and 0xB3 must fall back to "-" and "|".
    const LineDrawing controls{"q\x85x\x1b", "\x0e", "\x0f", ""};
    const GlyphSet glyphs(TerminalCharset{Encoding::ascii, controls});
    EXPECT_EQ(glyphs.glyph(0xC4).bytes, "-");
    EXPECT_FALSE(glyphs.glyph(0xC4).line_drawing);
    EXPECT_EQ(glyphs.glyph(0xB3).bytes, "|");
}

TEST(TerminalCharset, APcConsolesLineDrawingSetMeansCodePage437) {
    // 0xD9 and 0xBF are the code page 437 bytes for the lower right and upper right corner, the
    // glyphs that VT100 letters j and k stand for. In the VT100 set each letter is drawn with
    // itself, which says nothing about a code page.
    EXPECT_TRUE(draws_with_code_page({"j\xD9k\xBF", "\x1b[11m", "\x1b[10m", ""}));
    EXPECT_FALSE(draws_with_code_page(vt100_set()));
}

struct NamesInTheTerminalsOwnCharactersCase {
    const char* name;
    std::string_view text;
    Encoding encoding;
    std::string_view shown;
};

const NamesInTheTerminalsOwnCharactersCase kNamesInTheTerminalsOwnCharactersCases[] = {
    {"UTF-8 unchanged", "caf\xC3\xA9 \xE2\x95\x94", Encoding::utf8, "caf\xC3\xA9 \xE2\x95\x94"},
    {"e acute in Latin-1", "caf\xC3\xA9", Encoding::latin1, "caf\xE9"},
    {"e acute in code page 437", "caf\xC3\xA9", Encoding::cp437, "caf\x82"},
    {"e acute in ASCII", "caf\xC3\xA9", Encoding::ascii, "cafe"},
    {"euro sign, in no set here", "\xE2\x82\xAC", Encoding::latin1, "?"},
    {"a C1 control in UTF-8",
     "a\xC2\x85"
     "b",
     Encoding::latin1, "a?b"},
    {"a lone C1 byte",
     "a\x9B"
     "b",
     Encoding::latin1, "a?b"},
    {"a Latin-1 name on disk", "caf\xE9", Encoding::latin1, "caf\xE9"},
    {"a Latin-1 name in ASCII", "caf\xE9", Encoding::ascii, "caf?"},
    {"a cut-off sequence", "ab\xE2\x95", Encoding::ascii, "ab??"},
    {"a box corner in ASCII", "\xE2\x95\x94", Encoding::ascii, "+"},
};

void PrintTo(const NamesInTheTerminalsOwnCharactersCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class TerminalText : public testing::TestWithParam<NamesInTheTerminalsOwnCharactersCase> {};

TEST_P(TerminalText, NamesInTheTerminalsOwnCharacters) {
    const NamesInTheTerminalsOwnCharactersCase& c = GetParam();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_for_terminal(c.text, c.encoding), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TerminalText, testing::ValuesIn(kNamesInTheTerminalsOwnCharactersCases),
    [](const testing::TestParamInfo<NamesInTheTerminalsOwnCharactersCase>& row) {
        // The row names hold spaces and commas, so they too need converting.
        return karvelon::testing_support::row_name_in(
            kNamesInTheTerminalsOwnCharactersCases, row.index,
            [](const NamesInTheTerminalsOwnCharactersCase& c) { return c.name; });
    });

}  // namespace
}  // namespace karvelon::charset
