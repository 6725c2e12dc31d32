/*
 * Builds the Dutch sentences that auto7 shows, from file names, errno values, counts and decoder
 * results. The functions print nothing and keep no state: they return the text, and the caller
 * decides where it goes and adds the line end. Names from outside pass through quoted or shown
 * before they are joined in. Small helpers supply the parts that vary, such as the reason for an
 * error, the list of parts, and singular or plural, so that a sentence stays right for one line as
 * well as for many.
 */
#include "companions/auto7/messages.h"

#include <algorithm>
#include <cerrno>

#include "companions/auto7/words.h"
#include "companions/common/file_access.h"
#include "dosname/safe_name.h"
#include "interpreter/messages.h"

namespace karvelon::auto7::text {

namespace {

// Every name shown comes from the set or the directory, so none is shown raw.
using dosname::quoted;

// Returns a std::string, not a view, so that it can be joined with a literal on either side by a
// plain +.
std::string shown(std::string_view name) {
    return dosname::safe_name(name);
}

// The interpreter's texts, with the two that a part file's name can meet
// and that read oddly there.
std::string reason(int error) {
    // Both tests stand before the interpreter's table, which would otherwise answer for these
    // codes in its own words.
    if (error == EISDIR) return "het is een map";
    if (error == kNotRegularFile) return "geen gewoon bestand";
    return std::string(interpreter::messages::error_message(error));
}

// "deel 1, 2 en 5", from the parts of the missing lines.
std::string parts_of(const std::vector<sevenplus::MissingLine>& missing) {
    // Comparing with the last entry makes one entry of a run of lines from the same part, so the
    // vector stays short when a whole part is lacking. Missing lines from parts 2, 2, 1, 2 leave
    // 2, 1, 2 here, and the sort and unique below make that 1, 2.
    std::vector<unsigned> parts;
    for (const auto& m : missing)
        if (parts.empty() || parts.back() != m.part) parts.push_back(m.part);
    // Must come before unique, which removes only equal neighbours.
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    // Up to six parts are named one by one; seven give "7 delen", so that the message stays short
    // for a badly damaged set.
    constexpr std::size_t kListed = 6;
    if (parts.size() > kListed) return std::to_string(parts.size()) + " delen";
    std::string s = "deel ";
    // The word before a number depends on its place: for 1, 2, 5 the second gets ", " and the last
    // " en ", while a single part gets neither. An empty list would end as "deel " without a
    // number, so callers pass at least one missing line.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s += i + 1 == parts.size() ? " en " : ", ";
        s += std::to_string(parts[i]);
    }
    return s;
}

// Only 1 takes the singular: 0 gives "0 regels".
std::string lines(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " regel" : " regels");
}

// The verb that goes with a count, with its own leading space so that it can follow the number or
// lines() directly. Pass it the same count as the text before it, or verb and noun disagree.
std::string lack(std::size_t n) {
    return n == 1 ? " ontbreekt" : " ontbreken";
}

}  // namespace

std::string usage() {
    return "Gebruik: auto7 [NAAM | NAAM.P01 | NAAM.7PL | NAAM.COR]";
}

std::string no_set_found() {
    return "Geen 7PLUS-bestanden (NAAM.P01 of NAAM.7PL) gevonden.";
}

std::string several_sets(const std::vector<std::string>& bases) {
    std::string list;
    // The separator goes before a name, and only once the list holds something, so two sets give
    // "A, B" with no comma left over.
    for (const auto& b : bases) list += (list.empty() ? "" : ", ") + shown(b);
    return "Meer dan een 7PLUS-set (" + list + "); geef de naam op.";
}

std::string ambiguous_name(std::string_view wanted) {
    return quoted(wanted) + " staat er in meer dan een schrijfwijze; hernoem er een.";
}

// Takes the errno as a value, so the caller must hand it over before another call can change it.
std::string cannot_read(std::string_view file, int error) {
    return quoted(file) + " niet te lezen: " + reason(error) + ".";
}

std::string cannot_write(std::string_view file, int error) {
    return quoted(file) + " niet te schrijven: " + reason(error) + ".";
}

std::string part_missing(std::string_view file) {
    return quoted(file) + " ontbreekt; alle delen zijn nodig.";
}

// Gives the sentence for a part that add_part turned down, or an empty string when the problem is
// none. expected_part matters only for wrong_part, where it is set against found_part, which
// add_part fills in before it reports that problem.
std::string part_problem(std::string_view file, const sevenplus::PartResult& result,
                         unsigned expected_part) {
    using sevenplus::PartProblem;
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // PartProblem that has no text yet.
    switch (result.problem) {
        case PartProblem::no_header:
            return quoted(file) + ": geen 7PLUS-kopregel gevonden.";
        case PartProblem::lost_8th_bit:
            return quoted(file) + ": het 8e bit is weggevallen; niet te decoderen.";
        case PartProblem::bad_header:
            return quoted(file) + ": kopregel beschadigd.";
        case PartProblem::wrong_part:
            return quoted(file) + " bevat deel " + std::to_string(result.found_part) +
                   " in plaats van deel " + std::to_string(expected_part) + ".";
        case PartProblem::other_set:
            return quoted(file) + " hoort bij een andere set.";
        case PartProblem::none:
            break;
    }
    return {};
}

std::string part_summary(std::string_view file, unsigned part, unsigned parts,
                         const sevenplus::PartResult& result) {
    // The counts are not meant to add up: a repaired data line that is stored is also among the
    // good ones, and repaired control lines count as repaired too. With 9 good, 1 repaired and 2
    // missing the end reads "9 regels goed, 1 hersteld, 2 ontbreken."
    std::string s = shown(file) + ": deel " + std::to_string(part) + " van " +
                    std::to_string(parts) + ", " + lines(result.good) + " goed";
    if (result.repaired > 0) s += ", " + std::to_string(result.repaired) + " hersteld";
    if (!result.missing.empty())
        s += ", " + std::to_string(result.missing.size()) + lack(result.missing.size());
    return s + ".";
}

std::string missing_line(std::string_view file, const sevenplus::MissingLine& line) {
    std::string s = shown(file) + ": regel " + sevenplus::hex(line.line, 3);
    // Text lines are counted from 1, so 0 is free to mean that no damaged text line could be
    // matched to this missing line. The operator then reads only that it is missing, without a
    // place to look.
    if (line.text_line == 0) return s + " ontbreekt.";
    return s + " onherstelbaar (tekstregel " + std::to_string(line.text_line) + ").";
}

std::string footer_damaged(std::string_view file) {
    return shown(file) + ": slotregel beschadigd.";
}

std::string footer_absent(std::string_view file) {
    return shown(file) + ": geen slotregel.";
}

std::string long_name_damaged() {
    return "Lange naam beschadigd; naam uit de kopregel gebruikt.";
}

std::string no_valid_time() {
    return "Geen geldige tijd in de slotregels; tijd niet gezet.";
}

std::string name_changed(std::string_view from, std::string_view to) {
    return "Naam " + quoted(from) + " wordt " + quoted(to) + ".";
}

// Ends in a space and has no line end, so that the answer is typed right behind the question.
std::string overwrite_question(std::string_view name) {
    return quoted(name) + " bestaat al. Overschrijven? (j/n) ";
}

std::string not_overwritten_without_terminal(std::string_view name) {
    return quoted(name) + " bestaat al; zonder terminal niet overschreven.";
}

std::string not_overwritten(std::string_view name) {
    return quoted(name) + " niet overschreven.";
}

std::string decoded(std::string_view name, std::uint32_t size) {
    return "Klaar: " + quoted(name) + ", " + std::to_string(size) + " bytes.";
}

std::string not_decoded(const std::vector<sevenplus::MissingLine>& missing,
                        std::string_view report) {
    // Needs at least one missing line, as parts_of does. One line in part 2 gives "1 regel
    // ontbreekt (deel 2)", three over parts 1 and 2 give "3 regels ontbreken (deel 1 en 2)".
    return "Niet gelukt: " + lines(missing.size()) + lack(missing.size()) + " (" +
           parts_of(missing) + "). Stuur " + shown(report) + " naar de afzender.";
}

std::string no_correction(std::string_view file) {
    return quoted(file) + " is geen correctiebestand.";
}

std::string correction_unreadable(std::string_view file) {
    return quoted(file) + ": correctiebestand onleesbaar.";
}

std::string correction_bad_crc(std::string_view file) {
    return quoted(file) + ": CRC klopt niet; correctiebestand beschadigd.";
}

std::string no_kept_state(std::string_view index) {
    return "Geen bewaarde decodering " + quoted(index) + " gevonden.";
}

std::string kept_state_damaged(std::string_view file) {
    return quoted(file) + ": bewaarde decodering beschadigd.";
}

std::string correction_for_other_file(std::string_view file, std::string_view name) {
    return quoted(file) + " hoort niet bij " + quoted(name) + ".";
}

std::string correction_other_version(std::string_view file) {
    return quoted(file) + ": tijdstempel verschilt; het origineel is intussen gewijzigd.";
}

std::string correction_applied(std::string_view file, unsigned filled, unsigned unusable) {
    std::string s = shown(file) + ": " + lines(filled) + " ingevuld";
    // Unusable lines are mentioned only when there are some, so a clean correction reads as one
    // plain count.
    if (unusable > 0) s += ", " + std::to_string(unusable) + " onbruikbaar";
    return s + ".";
}

std::string still_missing(const std::vector<sevenplus::MissingLine>& missing,
                          std::string_view report) {
    // No lack() here: "nodig" is the same for one line and for more.
    return "Nog " + lines(missing.size()) + " nodig (" + parts_of(missing) + "). Stuur " +
           shown(report) + " opnieuw naar de afzender.";
}

std::string progress(unsigned part, unsigned parts) {
    // Multiplies before dividing, since part / parts in whole numbers would be 0 until the last
    // part. The result is rounded down: part 1 of 3 shows 33%, part 3 of 3 shows 100%. parts must
    // not be 0.
    return "Decoderen: deel " + std::to_string(part) + " van " + std::to_string(parts) + " (" +
           std::to_string(part * 100 / parts) + "%)";
}

// Returns a view of a literal, which needs no allocation and stays valid for the whole run; the
// handler for bad_alloc in main depends on that. It carries its own line end because that handler
// writes it as it stands.
std::string_view out_of_memory() {
    return "auto7: onvoldoende geheugen; sluit andere programma's en probeer het opnieuw.\n";
}

}  // namespace karvelon::auto7::text
