// The least streams that show the screens of one whole dialogue (decode
// question j, extension 1, base name "archive", unpack j, menu 1, archive
// name "archive"), screen by screen, for bench/screen_bytes_bench.cpp. Each
// screen is cut into pieces where the tool's own bytes are: a piece ends
// where a command starts, where the tool waits for an answer, or at the
// next clearing of the screen; the commands' output lies between them and
// is not counted.
//
// The rules every piece is counted by:
// - VT100-class sequences only: no REP, CHA, SU, IL or DL (VT100 lacks them).
// - A colour change names only what changes (ESC[91m, ESC[5;93m); from
//   unknown colours a reset comes first, with everything needed in the same
//   sequence (ESC[0;91;40m). An erase takes only the background.
// - What a command leaves is unknown: cells, cursor, colours, and the modes
//   that decide where output lands. So after each command the same modes as
//   the tool's are reset (alternate screen, origin mode, autowrap, insert
//   mode, character set, scroll region), in the shortest form; the cursor's
//   hiding goes into the same sequence:
//     ESC[?1049;6;25l 13  ESC[?7h 5  ESC[4l 4  ESC(B 3  SI 1  ESC[r 3  = 29
//   ESC[r homes the cursor: afterwards it stands at row 1, column 1.
// - The terminal's scroll region at the start is not known either; the
//   opening screen does not scroll, so it needs none.
// - The states the tool must show on the way are shown too, even where the
//   next piece changes them again: the cursor is hidden when a command has
//   returned and after an answer whose prompt found it hidden; it is shown
//   at the output position when a command starts.
// - A command's text takes the colours in force when it starts: those of
//   the cell at the output position.
// - Rows 19 to 24 are not known to be blank after a listing, so every blank
//   of a text is written; an erase to the end of a row would wipe the
//   listing there.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "bench/opening_screen_bytes.h"

namespace karvelon::bench {

struct LeastScreen {
    const char* name;
    std::vector<std::string_view> pieces;
    std::size_t count;  // counted by hand
};

// After each command, as above.
#define KARVELON_TAKE_BACK "\x1b[?1049;6;25l\x1b[?7h\x1b[4l\x1b(B\x0f\x1b[r"
inline constexpr std::string_view kTakeBack = KARVELON_TAKE_BACK;
// From one command to the next, the output position at row 24, column 1 in
// light red, or at home in light grey.
inline constexpr std::string_view kNextOnRow24 =
    KARVELON_TAKE_BACK "\x1b[0;91;40m\x1b[24H\x1b[?25h";
inline constexpr std::string_view kNextAtHome = KARVELON_TAKE_BACK "\x1b[0;37;40m\x1b[?25h";
inline constexpr std::string_view kBasePrompt =
    KARVELON_TAKE_BACK "\x1b[0;91;40m\x1b[23;11HNaam 7PL-file(s) zonder extensie:? \x1b[?25h";
inline constexpr std::string_view kArchivePrompt =
    KARVELON_TAKE_BACK "\x1b[0;91;40m\x1b[24;11HNaam van ZIP-bestand zonder extensie:? \x1b[?25h";
inline constexpr std::string_view kUnpackPrompt =
    KARVELON_TAKE_BACK "\x1b[0;91;40m\x1b[24;11HBestand uitpakken: j/n? \x1b[?25h";
inline constexpr std::string_view kExtensionMenu = KARVELON_TAKE_BACK
    "\x1b[0;91;40m\x1b[19;11H Geef extensie van 7PL-file(s):\n\n\r"
    "           1 = P01, P02 enz...\n\r"
    "           2 = 7PL\n\n\r"
    "           EXTENSIE:? \x1b[?25h";
inline constexpr std::string_view kUnpackingMenu = KARVELON_TAKE_BACK
    "\x1b[0;91;40m\x1b[19H          1 = ZIP\n\r"
    "          2 = ARJ\n\r"
    "          3 = LZH\n\r"
    "          4 = EXE\n\n\r"
    "Nummer: ? \x1b[?25h";
inline constexpr std::string_view kScrolledAndToRow24 =
    "archive\x1b[?25l\x1b[1;24r\x1b[24H\n\x1b[r\x1b[24H\x1b[?25h";
#undef KARVELON_TAKE_BACK

inline const std::vector<LeastScreen> kLeastScreens = {
    // The opening screen from a terminal in any state (599, counted in
    // bench/opening_screen_bytes.h); then the answer:
    //   j 1, ESC[?25l 6 (the cursor hidden again)                       7
    {"opening, decode question", {kLeastOpeningScreen, "j\x1b[?25l"}, 606},

    // Colours light red on black, steady, known; cursor hidden.
    //   ESC[2J 4 (the background is black already), ESC[r 3 (the region
    //   the listing scrolls in; it homes the cursor, which is where the
    //   listing starts), ESC[?25h 6; the colours are the cell's           13
    // After the listing:
    //   take-back 29, ESC[0;91;40m 10, ESC[19;11H 8,
    //   " Geef extensie van 7PL-file(s):" 31, LF LF CR 3,
    //   11 blanks and "1 = P01, P02 enz..." 30, LF CR 2,
    //   11 blanks and "2 = 7PL" 18, LF LF CR 3,
    //   "           EXTENSIE:? " 22 (its last blank too: the cursor
    //   comes after it), ESC[?25h 6                                    162
    // The answer on row 24: its line end scrolls the text window, and
    // row 25, unknown, must stay:
    //   1 1, ESC[?25l 6, ESC[1;24r 7 (homes), ESC[24H 5, LF 1            20
    {"extension question",
     {"\x1b[2J\x1b[r\x1b[?25h", kExtensionMenu, "1\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     195},

    // Colours known (light red on black), region the text window.
    //   ESC[2J 4, ESC[r 3 (homes), ESC[?25h 6                           13
    //   take-back 29, ESC[0;91;40m 10, ESC[23;11H 8,
    //   "Naam 7PL-file(s) zonder extensie:? " 35, ESC[?25h 6              88
    // The answer; its line end to row 24, where md starts:
    //   archive 7, ESC[?25l 6, CR LF 2, ESC[?25h 6                       21
    // Between md, the three copies and cd, each time (light red is the
    // colour of the cell at row 24, column 1, from the clearing):
    //   take-back 29, ESC[0;91;40m 10, ESC[24H 5, ESC[?25h 6         4 x 50
    // After cd:
    //   take-back 29                                                    29
    {"base name, md to cd",
     {"\x1b[2J\x1b[r\x1b[?25h", kBasePrompt, "archive\x1b[?25l\r\n\x1b[?25h", kNextOnRow24,
      kNextOnRow24, kNextOnRow24, kNextOnRow24, kTakeBack},
     351},

    // Colours unknown, cursor at row 1, column 1 (homed by ESC[r); the
    // current colours light grey on black.
    //   ESC[0;37;40m 10 (the erase's black and auto7's light grey in
    //   one), ESC[2J 4, ESC[?25h 6                                      20
    // Between auto7, the two deletes, cd.., the delete and cd, each time:
    //   take-back 29, ESC[0;37;40m 10, ESC[?25h 6 (the cursor is home) 5 x 45
    //   take-back 29                                                    29
    {"decoding",
     {"\x1b[0;37;40m\x1b[2J\x1b[?25h", kNextAtHome, kNextAtHome, kNextAtHome, kNextAtHome,
      kNextAtHome, kTakeBack},
     274},

    // As the decoding screen, then the listing of B:
    //   ESC[0;37;40m 10, ESC[2J 4, ESC[?25h 6                           20
    //   take-back 29, ESC[0;91;40m 10, ESC[24;11H 8,
    //   "Bestand uitpakken: j/n? " 24, ESC[?25h 6                        77
    //   j 1, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1                    20
    {"unpack question",
     {"\x1b[0;37;40m\x1b[2J\x1b[?25h", kUnpackPrompt, "j\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     117},

    // Colours known (light red on black), region the text window.
    //   ESC[2J 4, ESC[r 3, ESC[?25h 6                                   13
    //   take-back 29, ESC[0;91;40m 10, ESC[19H 5,
    //   four times 10 blanks and "n = XYZ" 17, LF CR 2 after the first
    //   three, LF LF CR 3 after the fourth, "Nummer: ? " 10,
    //   ESC[?25h 6                                                     137
    //   1 1, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1                    20
    {"unpacking menu",
     {"\x1b[2J\x1b[r\x1b[?25h", kUnpackingMenu, "1\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     170},

    //   ESC[2J 4, ESC[r 3, ESC[?25h 6                                   13
    //   take-back 29, ESC[0;91;40m 10, ESC[24;11H 8,
    //   "Naam van ZIP-bestand zonder extensie:? " 39, ESC[?25h 6          92
    // The answer on row 24 scrolls the text window; then the unpacker
    // needs the whole screen as its region again, and ESC[r homes:
    //   archive 7, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1, ESC[r 3,
    //   ESC[24H 5, ESC[?25h 6                                           40
    //   take-back 29                                                    29
    {"archive name, unpacking",
     {"\x1b[2J\x1b[r\x1b[?25h", kArchivePrompt, kScrolledAndToRow24, kTakeBack},
     174},

    // Colours unknown, cursor home; the current colours light red on black.
    //   ESC[0;91;40m 10, ESC[2J 4, ESC[?25h 6                           20
    //   take-back 29                                                    29
    {"ending, cd..", {"\x1b[0;91;40m\x1b[2J\x1b[?25h", kTakeBack}, 49},

    // The last clearing in light red on black, and the end: the terminal's
    // own colours back, the cursor shown at the output position (home).
    //   ESC[0;40m 7, ESC[2J 4, ESC[m 3, ESC[?25h 6                      20
    {"ending, last clearing", {"\x1b[0;40m\x1b[2J\x1b[m\x1b[?25h"}, 20},
};

}  // namespace karvelon::bench
