/*
 * Keeps the interpreter's Dutch messages and questions in one place, as constants that refer to
 * string literals and so stay valid for the whole run. The shared texts are brought into the same
 * namespace, so callers name both kinds alike. Session::report puts " - " and a name behind a
 * message, and compares the message by its content with a short list of expected ones. Rewording
 * is therefore harmless as long as no two messages become equal.
 */
#pragma once

#include <string_view>

#include "common/texts.h"

namespace karvelon::interpreter::texts {

// The interpreter's own texts: short and in Dutch, like the tool's.
inline constexpr std::string_view kDirectoryExists = "Map bestaat al";
inline constexpr std::string_view kCurrentDirectory = "Huidige map kan niet worden verwijderd";
// Not among the messages that Session::report expects, so reporting it there marks the session as
// having a failure to read.
inline constexpr std::string_view kBadCommand = "Ongeldige opdracht of bestandsnaam";
inline constexpr std::string_view kInvalidSwitch = "Ongeldige parameter";
inline constexpr std::string_view kMissingParameter = "Parameter ontbreekt";
inline constexpr std::string_view kTooManyParameters = "Te veel parameters";
inline constexpr std::string_view kCopyOntoItself =
    "Bestand kan niet op zichzelf worden gekopieerd";
// "één" is three letters but five bytes in UTF-8, so size() is not the width on screen.
inline constexpr std::string_view kCopyManyOntoOne =
    "Meerdere bestanden kunnen niet naar één bestand worden gekopieerd; voeg ze samen met +";
inline constexpr std::string_view kCopySameTarget = "Zelfde doelbestand als een eerder bestand";
inline constexpr std::string_view kNotAFile = "Geen gewoon bestand, overgeslagen";
// The letters offered are the Dutch J and N; ask() gives the answer's first letter in upper case,
// so code that tests it must look for 'J'.
inline constexpr std::string_view kDeleteAllQuestion =
    "Alle bestanden in de map worden gewist! Weet u het zeker (J/N)?";
// One of the five messages that Session::report treats as expected, so by itself it does not set
// failure_to_read_. Another message with the same words would be treated so too.
inline constexpr std::string_view kNothingDeleted = "Niets gewist";
inline constexpr std::string_view kInvalidName = "Ongeldige naam";
// The leading space lets it follow a count directly: "3" becomes "3 bestand(en) gekopieerd".
inline constexpr std::string_view kCopiedSuffix = " bestand(en) gekopieerd";
inline constexpr std::string_view kNoWildcards = "Jokertekens hier niet toegestaan";
inline constexpr std::string_view kEchoOn = "ECHO staat aan";
// DOS programs and batch files.
inline constexpr std::string_view kDosProgram =
    "DOS-programma zonder archief: kan hier niet draaien";
// Shown while the unpacking still goes ahead, but through Session::report, so it also counts as
// something to read.
inline constexpr std::string_view kArgumentsIgnored =
    "Zelfuitpakkend archief: wat achter de naam staat wordt genegeerd";
// Reported with the unpacker's command name behind it, for instance " - arj".
inline constexpr std::string_view kUnpackerMissing =
    "Uitpakprogramma niet gevonden; installeer karvelon opnieuw";
inline constexpr std::string_view kBatchTooDeep = "Te veel batchbestanden in elkaar";
inline constexpr std::string_view kEchoOff = "ECHO staat uit";
inline constexpr std::string_view kUsage = "Gebruik: karvelon-cmd [/C opdracht]";
// "J" here ends the running batch files at every level, not just the innermost one.
inline constexpr std::string_view kEndBatchQuestion = "Batchtaak beëindigen (J/N)?";
inline constexpr std::string_view kLabelNotFound = "Label niet gevonden";
// Redirection, devices, drives and the environment.
inline constexpr std::string_view kSyntaxError = "Syntaxisfout";
inline constexpr std::string_view kDeviceNotReady = "Apparaat niet gereed";
inline constexpr std::string_view kInvalidDrive = "Ongeldige stationsaanduiding";
inline constexpr std::string_view kNoPath = "Geen pad";
inline constexpr std::string_view kPressAnyKey = "Druk op een toets om door te gaan . . .";
inline constexpr std::string_view kMore = "-- Meer --";
inline constexpr std::string_view kNotSetHere = "Datum en tijd worden hier niet ingesteld";
// The first line at the bare prompt.
// Fits an 80-column row.
inline constexpr std::string_view kWelcome =
    "KARVELON-opdrachtinterpreter. EXIT: terug naar KARVELON; HELP: de opdrachten.";

// The texts that the companions show too, and the reason of a failed system
// call, are the shared floor's.
using common::texts::error_message;
using common::texts::kAccessDenied;
using common::texts::kDirectoryNotEmpty;
using common::texts::kFileExists;
using common::texts::kFileNotFound;
using common::texts::kInvalidDirectory;
using common::texts::kNotAProgram;
using common::texts::kNotOverwritten;
using common::texts::kOverwriteSuffix;

}  // namespace karvelon::interpreter::texts
