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
// - What a command leaves: after every command the cells and the cursor's
//   place are unknown. A command whose interpreter ran no program and wrote
//   plain text only (md, copy, cd, del, dir) leaves colours and modes as
//   they were. After a program (auto7, pkunzip) the colours are unknown
//   too; its modes the least stream takes as these programs leave them,
//   untouched. The tool cannot know that and puts every mode right after a
//   program (29 bytes: ESC[?1049;6;25l ESC[?7h ESC[4l ESC(B SI ESC[r),
//   which counts on its side only: that is the reset the whole dialogue's
//   row counts.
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
    // The tool's bytes against these at most; more where the tool puts the
    // modes right after a program, which the least stream need not.
    double target = 1.1;
};

// From one plain command to the next: the cursor hidden when it has
// returned, placed and shown when the next starts.
inline constexpr std::string_view kNextOnRow24 = "\x1b[?25l\x1b[24H\x1b[?25h";
inline constexpr std::string_view kNextAtHome = "\x1b[?25l\x1b[H\x1b[?25h";
inline constexpr std::string_view kReturned = "\x1b[?25l";
inline constexpr std::string_view kBasePrompt =
    "\x1b[?25l\x1b[23;11HNaam 7PL-file(s) zonder extensie:? \x1b[?25h";
inline constexpr std::string_view kArchivePrompt =
    "\x1b[?25l\x1b[24;11HNaam van ZIP-bestand zonder extensie:? \x1b[?25h";
inline constexpr std::string_view kUnpackPrompt =
    "\x1b[?25l\x1b[91m\x1b[24;11HBestand uitpakken: j/n? \x1b[?25h";
inline constexpr std::string_view kExtensionMenu =
    "\x1b[?25l\x1b[19;11H Geef extensie van 7PL-file(s):\n\n\r"
    "           1 = P01, P02 enz...\n\r"
    "           2 = 7PL\n\n\r"
    "           EXTENSIE:? \x1b[?25h";
inline constexpr std::string_view kUnpackingMenu =
    "\x1b[?25l\x1b[19H          1 = ZIP\n\r"
    "          2 = ARJ\n\r"
    "          3 = LZH\n\r"
    "          4 = EXE\n\n\r"
    "Nummer: ? \x1b[?25h";
inline constexpr std::string_view kScrolledAndToRow24 =
    "archive\x1b[?25l\x1b[1;24r\x1b[24H\n\x1b[r\x1b[24H\x1b[?25h";

inline const std::vector<LeastScreen> kLeastScreens = {
    // The opening screen from a terminal in any state (599, counted in
    // bench/opening_screen_bytes.h); then the answer:
    //   j 1, ESC[?25l 6 (the cursor hidden again)                       7
    {"opening, decode question", {kLeastOpeningScreen, "j\x1b[?25l"}, 606, 1.05},

    // Colours light red on black, steady, known; cursor hidden.
    //   ESC[2J 4 (the background is black already), ESC[r 3 (the region
    //   the listing scrolls in; it homes the cursor, which is where the
    //   listing starts), ESC[?25h 6; the colours are the cell's           13
    // After the listing (plain text: colours known):
    //   ESC[?25l 6, ESC[19;11H 8,
    //   " Geef extensie van 7PL-file(s):" 31, LF LF CR 3,
    //   11 blanks and "1 = P01, P02 enz..." 30, LF CR 2,
    //   11 blanks and "2 = 7PL" 18, LF LF CR 3,
    //   "           EXTENSIE:? " 22 (its last blank too: the cursor
    //   comes after it), ESC[?25h 6                                    129
    // The answer on row 24: its line end scrolls the text window, and
    // row 25, unknown, must stay:
    //   1 1, ESC[?25l 6, ESC[1;24r 7 (homes), ESC[24H 5, LF 1            20
    {"extension question",
     {"\x1b[2J\x1b[r\x1b[?25h", kExtensionMenu, "1\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     162},

    // Colours known (light red on black), region the text window.
    //   ESC[2J 4, ESC[r 3 (homes), ESC[?25h 6                           13
    //   ESC[?25l 6, ESC[23;11H 8,
    //   "Naam 7PL-file(s) zonder extensie:? " 35, ESC[?25h 6              55
    // The answer; its line end to row 24, where md starts:
    //   archive 7, ESC[?25l 6, CR LF 2, ESC[?25h 6                       21
    // Between md, the three copies and cd, each time:
    //   ESC[?25l 6, ESC[24H 5, ESC[?25h 6                            4 x 17
    // After cd:
    //   ESC[?25l 6                                                       6
    {"base name, md to cd",
     {"\x1b[2J\x1b[r\x1b[?25h", kBasePrompt, "archive\x1b[?25l\r\n\x1b[?25h", kNextOnRow24,
      kNextOnRow24, kNextOnRow24, kNextOnRow24, kReturned},
     163},

    // Colours known (light red on black), cursor unknown; the current
    // colours light grey on black.
    //   ESC[2J 4, ESC[37m 5, ESC[H 3, ESC[?25h 6                        18
    // After auto7, a program: colours unknown too.
    //   ESC[?25l 6, ESC[0;37;40m 10, ESC[H 3, ESC[?25h 6                 25
    // Between the two deletes, cd.., the delete and cd, each time:
    //   ESC[?25l 6, ESC[H 3, ESC[?25h 6                             4 x 15
    //   ESC[?25l 6                                                       6
    {"decoding",
     {"\x1b[2J\x1b[37m\x1b[H\x1b[?25h", "\x1b[?25l\x1b[0;37;40m\x1b[H\x1b[?25h", kNextAtHome,
      kNextAtHome, kNextAtHome, kNextAtHome, kReturned},
     109,
     1.25},

    // Colours known (light grey on black), then the listing of B:
    //   ESC[2J 4, ESC[H 3, ESC[?25h 6                                   13
    //   ESC[?25l 6, ESC[91m 5, ESC[24;11H 8,
    //   "Bestand uitpakken: j/n? " 24, ESC[?25h 6                        49
    //   j 1, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1                    20
    {"unpack question",
     {"\x1b[2J\x1b[H\x1b[?25h", kUnpackPrompt, "j\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     82},

    // Colours known (light red on black), region the text window.
    //   ESC[2J 4, ESC[r 3, ESC[?25h 6                                   13
    //   ESC[?25l 6, ESC[19H 5,
    //   four times 10 blanks and "n = XYZ" 17, LF CR 2 after the first
    //   three, LF LF CR 3 after the fourth, "Nummer: ? " 10,
    //   ESC[?25h 6                                                     104
    //   1 1, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1                    20
    {"unpacking menu",
     {"\x1b[2J\x1b[r\x1b[?25h", kUnpackingMenu, "1\x1b[?25l\x1b[1;24r\x1b[24H\n"},
     137},

    //   ESC[2J 4, ESC[r 3, ESC[?25h 6                                   13
    //   ESC[?25l 6, ESC[24;11H 8,
    //   "Naam van ZIP-bestand zonder extensie:? " 39, ESC[?25h 6          59
    // The answer on row 24 scrolls the text window; then the unpacker
    // needs the whole screen as its region again, and ESC[r homes:
    //   archive 7, ESC[?25l 6, ESC[1;24r 7, ESC[24H 5, LF 1, ESC[r 3,
    //   ESC[24H 5, ESC[?25h 6                                           40
    // After pkunzip, a program: the cursor hidden, and placed where the
    // tool's reset puts it, home, so that the two agree on the next screen:
    //   ESC[?25l 6, ESC[H 3                                              9
    {"archive name, unpacking",
     {"\x1b[2J\x1b[r\x1b[?25h", kArchivePrompt, kScrolledAndToRow24, "\x1b[?25l\x1b[H"},
     121,
     1.25},

    // Colours unknown, cursor home; the current colours light red on black.
    //   ESC[0;91;40m 10, ESC[2J 4, ESC[?25h 6                           20
    //   ESC[?25l 6                                                       6
    {"ending, cd..", {"\x1b[0;91;40m\x1b[2J\x1b[?25h", kReturned}, 26},

    // The last clearing in light red on black, and the end: the terminal's
    // own colours back, the cursor at the output position (home), hidden
    // as it was found at the start.
    //   ESC[2J 4, ESC[m 3, ESC[H 3                                      10
    {"ending, last clearing", {"\x1b[2J\x1b[m\x1b[H"}, 10},
};

}  // namespace karvelon::bench
