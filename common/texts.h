#pragma once

#include <string_view>

namespace karvelon::common::texts {

// The texts that the interpreter and the companions both show: the reasons
// of failed file operations, and the question before a file is replaced
// with its answer no.
inline constexpr std::string_view kFileNotFound = "Bestand niet gevonden";
inline constexpr std::string_view kInvalidDirectory = "Ongeldige map";
inline constexpr std::string_view kFileExists = "Bestand bestaat al";
inline constexpr std::string_view kDirectoryNotEmpty = "Map is niet leeg";
inline constexpr std::string_view kAccessDenied = "Toegang geweigerd";
inline constexpr std::string_view kNotAProgram = "Geen uitvoerbaar programma";
inline constexpr std::string_view kNotOverwritten = "Niet overschreven";
inline constexpr std::string_view kOverwriteSuffix = " overschrijven (Ja/Nee/Alles)?";

// The message for a failed file operation's Linux error.
std::string_view error_message(int error_number);

}  // namespace karvelon::common::texts
