#pragma once

#include <string>
#include <string_view>

namespace karvelon::charset {

// What a terminal shows for the bytes it gets.
enum class Encoding {
    utf8,    // Unicode as UTF-8
    cp437,   // code page 437 itself: a PC console or a DOS terminal program
    latin1,  // ISO 8859-1
    latin9,  // ISO 8859-15
    ascii,   // seven bits only; anything else it would misread
};

// The terminal's own line-drawing set as its terminfo description gives it:
// the pairs of `acsc` (a VT100 line-drawing letter, then what this terminal
// draws it with), and the strings that switch to it, back, and enable it.
struct LineDrawing {
    std::string pairs;
    std::string enter;
    std::string exit;
    std::string enable;
    bool available() const { return !pairs.empty() && !enter.empty() && !exit.empty(); }
};

struct TerminalCharset {
    Encoding encoding = Encoding::utf8;
    // Used only outside UTF-8 and code page 437.
    LineDrawing line_drawing;
};

// The variable that says the terminal shows code page 437 ("cp437"),
// whatever the locale and TERM say.
inline constexpr const char* kCharsetVariable = "KARVELON_CHARSET";

// The encoding a locale's codeset names ("UTF-8", "ISO-8859-1",
// "ANSI_X3.4-1968"...): UTF-8, code page 437, Latin-1 or Latin-9 by name, and
// seven bits for every other set, which the tool cannot speak.
Encoding encoding_of_codeset(std::string_view codeset);

// Whether a line-drawing set draws with bytes above 127: a PC console's own
// code page (the "ansi", "pcansi" and "cons25" descriptions do so).
bool draws_with_code_page(const LineDrawing& line_drawing);

// The terminal of this process, from KARVELON_CHARSET, the locale's codeset
// (LC_ALL, LC_CTYPE, LANG) and TERM's terminfo description, in that order:
// code page 437 when asked for; UTF-8 in a UTF-8 locale; otherwise code page
// 437 for a terminal whose line-drawing set is code page 437, or the
// locale's 8-bit or 7-bit set with the terminal's line-drawing set.
TerminalCharset detect_terminal_charset();

}  // namespace karvelon::charset
