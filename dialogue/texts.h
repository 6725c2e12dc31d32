#pragma once

#include <string_view>

// The dialogue's own texts, byte for byte; box characters are CP437.
namespace karvelon::dialogue::texts {

inline constexpr std::string_view kBanner[] = {
    ("                 \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"),
    "                 \xBA         K A R V E L O N   1.00        \xBA",
    ("                 \xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9"),
    "                 \xBA written by MORVEL for BAYCOM 1.6 user \xBA",
    ("                 \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
     "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"),
};
inline constexpr std::string_view kTitle =
    "                  DECODEREN EN UITPAKKEN VAN 7PL-BESTANDEN";
inline constexpr std::string_view kDecodeQuestion = "     7PL-file(s) decoderen: j/n";

inline constexpr std::string_view kExtensionHeading = " Geef extensie van 7PL-file(s):";
inline constexpr std::string_view kExtensionParts = "           1 = P01, P02 enz...";
inline constexpr std::string_view kExtensionSingle = "           2 = 7PL";
inline constexpr std::string_view kExtensionPrompt = "           EXTENSIE:";
inline constexpr std::string_view kBaseNamePrompt = "Naam 7PL-file(s) zonder extensie:";
inline constexpr std::string_view kUnpackQuestion = "Bestand uitpakken: j/n";

inline constexpr std::string_view kMenuLines[] = {
    "          1 = ZIP",
    "          2 = ARJ",
    "          3 = LZH",
    "          4 = EXE",
};

static_assert(std::size(kBanner) == 5 && std::size(kMenuLines) == 4);

}  // namespace karvelon::dialogue::texts
