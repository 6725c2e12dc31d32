// help
//
// Lists the internal commands, each with what it does; at a terminal one
// screen at a time, since the list is longer than a screen of 25 rows.

#include <array>
#include <string_view>

#include "interpreter/builtins.h"
#include "interpreter/pager.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Prints a fixed table of lines through a pager, in table order, and stops early when the pager
// says so. The table holds 27 command lines in alphabetical order, then an empty line and two
// closing notes, which makes the 30 of the array type. A new entry needs that number raised, or
// the table does not compile; a number set too high leaves empty views at the end, which would
// show as blank lines.
constexpr std::array<std::string_view, 30> kHelp = {
    "CALL     Roept een batchbestand aan vanuit een ander.",
    "CD       Toont of wijzigt de huidige map (ook CHDIR).",
    "CLS      Wist het scherm.",
    "COPY     Kopieert bestanden of voegt ze samen.",
    "DATE     Toont de datum.",
    "DEL      Wist bestanden (ook ERASE).",
    "DIR      Toont de bestanden en submappen van een map.",
    "ECHO     Toont tekst, of zet het tonen van opdrachten aan of uit.",
    "EXIT     Verlaat de opdrachtinterpreter (terug naar KARVELON).",
    "FOR      Voert een opdracht uit voor elk bestand van een reeks.",
    "GOTO     Gaat in een batchbestand naar een label.",
    "HELP     Toont deze lijst.",
    "IF       Voert een opdracht uit als een voorwaarde geldt.",
    "MD       Maakt een map (ook MKDIR).",
    "MORE     Toont uitvoer scherm voor scherm.",
    "PATH     Toont of wijzigt waar programma's worden gezocht.",
    "PAUSE    Wacht op een toets.",
    "PROMPT   Wijzigt de prompt.",
    "RD       Verwijdert een lege map (ook RMDIR).",
    "REM      Een opmerking in een batchbestand.",
    "REN      Wijzigt de naam van bestanden (ook RENAME).",
    "SET      Toont, zet of wist omgevingsvariabelen.",
    "SHIFT    Schuift de parameters van een batchbestand op.",
    "TIME     Toont de tijd.",
    "TYPE     Toont de inhoud van tekstbestanden.",
    "VER      Toont de versie.",
    "VOL      Toont naam en nummer van het station.",
    "",
    "Omleiden: > bestand, >> bestand, < bestand; doorgeven: opdracht | MORE.",
    "C: is het enige station; C:\\ is de hoofdmap van het systeem.",
};

}  // namespace

int builtin_help(Session& session, std::string_view /*tail*/) {
    Pager pager(session, texts::kMore);
    for (const std::string_view line : kHelp) {
        // The pager answers false once no more lines are wanted, and the rest of the table is then
        // skipped.
        if (!pager.line(line)) break;
    }
    // Stopping halfway gives the same status as reading to the end, 0.
    return 0;
}

}  // namespace karvelon::interpreter
