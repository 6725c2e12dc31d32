// The texts the unpacker companions add to what the real programs say: short,
// in Dutch, "Reason - name" as the interpreter reports a file.
#pragma once

#include <string_view>

namespace karvelon::unpackers::texts {

inline constexpr std::string_view kLinkSkipped = "Koppeling, niet uitgepakt";
inline constexpr std::string_view kSpecialSkipped = "Geen gewoon bestand, niet uitgepakt";
inline constexpr std::string_view kNotAsDeclared =
    "Onvolledig of anders dan het archief opgeeft, niet uitgepakt";
inline constexpr std::string_view kNotUnpacked = "Niet uitgepakt";
inline constexpr std::string_view kTargetNotAFile =
    "Bestaat al en is geen gewoon bestand, niet overschreven";
inline constexpr std::string_view kFolderNotAFolder = "Bestaat al en is geen map, niet uitgepakt";
inline constexpr std::string_view kCannotPlace = "Kan niet op zijn plaats worden gezet";
// After the archive's name.
inline constexpr std::string_view kUnreadable = "is geen leesbaar ";  // then "ZIP-archief"
inline constexpr std::string_view kUnreadableWhy = " (beschadigd of onvolledig)";
inline constexpr std::string_view kDoesNotFit = "past niet: nodig ";
inline constexpr std::string_view kFree = ", vrij ";
inline constexpr std::string_view kGrewPastDeclared =
    "pakt groter uit dan het archief opgeeft; uitpakken gestopt, niets uitgepakt";
inline constexpr std::string_view kStopped = "uitpakken afgebroken, niets uitgepakt";
// After a count.
inline constexpr std::string_view kLeftBehind = " bestand(en) niet uitgepakt; zie hierboven";

}  // namespace karvelon::unpackers::texts
