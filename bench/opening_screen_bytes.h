#pragma once

#include <string_view>

namespace karvelon::bench {

// Cursor hidden, black screen, the box from column 18 of rows 7 to 11, the
// blinking title, the light red prompt and the cursor shown after it. Spaces
// that would only repeat a blank cell are skipped by positioning.
inline constexpr std::string_view kMinimalOpeningScreen =
    "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[0;92;40m\x1b[7;"
    "18H╔═══════════════════════════════════════╗\x1b[8;18H║         K A R V E L O N   1.00        "
    "║\x1b[9;18H╠═══════════════════════════════════════╣\x1b[10;18H║ written by MORVEL for BAYCOM "
    "1.6 user "
    "║\x1b[11;18H╚═══════════════════════════════════════╝\x1b[0;5;93;40m\x1b[16;19HDECODEREN EN "
    "UITPAKKEN VAN 7PL-BESTANDEN\x1b[0;91;40m\x1b[21;6H7PL-file(s) decoderen: j/n? \x1b[?25h";

}  // namespace karvelon::bench
