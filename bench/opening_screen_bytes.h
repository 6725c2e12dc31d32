#pragma once

#include <string_view>

namespace karvelon::bench {

// The least stream that shows the tool's opening screen, from a terminal in
// any state (screen, cursor, colours and attributes, cursor visibility all
// unknown), with the sequences of VT100-class terminals (no REP, no CHA), on
// an 80x25 terminal that erases in the current background. Counted by hand:
//
//   ESC[0;5;93;40m  12  reset, blinking yellow on black: the clear's
//                       background and the title's colours in one
//   ESC[2J           4  the whole screen blank on black
//   ESC[16;19H       8  the title's place (nothing shorter from unknown)
//   title           40  40 one-byte letters, single spaces kept (1 < 3)
//   ESC[7;18H        7  the box's top left
//   ESC[25;92m       8  steady light green (reset form: 10)
//   row 7          123  41 box glyphs of 3 bytes
//   LF ESC[41D       6  next row, back 41 columns (ESC[8;18H is 7)
//   row 8           36  ║ 3, ESC[9C 4 over 9 blanks, "K A R V E L O N" 15,
//                       "   1.00" 7 (3 blanks as 3 bytes, ESC[3C is 4),
//                       ESC[8C 4 over 8 blanks, ║ 3
//   LF ESC[41D       6
//   row 9          123
//   LF ESC[41D       6
//   row 10          45  ║, 39 one-byte characters, ║
//   LF ESC[41D       6
//   row 11         123
//   ESC[91m          5  light red, still steady
//   ESC[21;6H        7  the prompt's place
//   prompt          28  "7PL-file(s) decoderen: j/n? ", its last blank 1 byte
//                       because the cursor must come after it (ESC[C is 3)
//   ESC[?25h         6  the cursor shown, at the end of the prompt
//                  ---
//                  599
//
// Drawing the box first costs 2 more in colour changes (ESC[0;40m,
// ESC[92m, ESC[5;93m, ESC[25;91m = 27 against 25); the moves cost the same
// in either order (46); the prompt must come last, as the cursor stays there.
inline constexpr std::string_view kLeastOpeningScreen =
    "\x1b[0;5;93;40m\x1b[2J\x1b[16;19HDECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN"
    "\x1b[7;18H\x1b[25;92m╔═══════════════════════════════════════╗"
    "\n\x1b[41D║\x1b[9CK A R V E L O N   1.00\x1b[8C║"
    "\n\x1b[41D╠═══════════════════════════════════════╣"
    "\n\x1b[41D║ written by MORVEL for BAYCOM 1.6 user ║"
    "\n\x1b[41D╚═══════════════════════════════════════╝"
    "\x1b[91m\x1b[21;6H7PL-file(s) decoderen: j/n? \x1b[?25h";
inline constexpr std::size_t kLeastOpeningScreenCount = 599;
static_assert(kLeastOpeningScreen.size() == kLeastOpeningScreenCount);

}  // namespace karvelon::bench
