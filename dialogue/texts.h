/*
 * Holds the fixed texts the dialogue prints and asks with, and a table that turns an archive
 * choice into prompts and the start of a command line. Menu number n belongs to entry n - 1 of
 * both kMenuLines and kArchives, so the two must keep the same order. Leading and trailing blanks
 * are part of the texts and place them on the screen or separate words in a command.
 */
#pragma once

#include <string_view>

// The dialogue's own texts, byte for byte; box characters are CP437.
namespace karvelon::dialogue::texts {

// The parentheses mark two literals that form one row. A hex escape takes in every hex digit after
// it, so a text starting with 0-9 or A-F must not follow one directly within the same literal.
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

// The unpacking menu's choices 1 to 4 in the two variants: the name question
// and what the command line starts with.
struct Archive {
    std::string_view parts_prompt;
    std::string_view single_prompt;
    // The typed name is appended directly, so a prefix that names a program must end in a blank.
    std::string_view parts_prefix;
    std::string_view single_prefix;
};
inline constexpr Archive kArchives[] = {
    {"Naam van ZIP-bestand zonder extensie:", "Naam ZIP-bestand zonder extensie:", "pkunzip ",
     "pkunzip -d "},
    {"Naam van ARJ-bestand zonder extensie:", "Naam ARJ-bestand zonder extensie:", "arj e ",
     "arj e "},
    {"Naam van LZH-bestand zonder extensie:", "Naam LZH-bestand zonder extensie:", "lha e ",
     "lha e "},
    // A self-extracting archive runs under its own name.
    {"Naam van EXE-bestand zonder extensie:", "Naam EXE-bestand zonder extensie:", "", ""},
};
// The two prompts differ only in the trailing blank; unpack_menu picks one by variant.
inline constexpr std::string_view kPartsNumberPrompt = "Nummer: ";
inline constexpr std::string_view kSingleNumberPrompt = "Nummer:";

// unpack_menu lets choices 1 to 4 through to this table; a fifth archive needs its range test and
// kMenuLines changed as well.
static_assert(std::size(kArchives) == 4);
// Also catches a lost comma, which would silently join two neighbouring rows into one.
static_assert(std::size(kBanner) == 5 && std::size(kMenuLines) == 4);

}  // namespace karvelon::dialogue::texts
