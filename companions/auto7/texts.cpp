/*
 * Puts together auto7's Dutch messages and returns them; printing them and reading answers is left
 * to the caller. Names pass through quoted or shown before they enter a message. The helpers at
 * the top do the grammar that several messages share: lines and lack choose singular or plural,
 * parts_of and ranges_of turn numbers into a list, and reason words an error number.
 */
#include "companions/auto7/texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "charset/terminal_text.h"
#include "common/file_access.h"
#include "common/texts.h"
#include "dosname/safe_name.h"
#include "sevenplus/dos_time.h"
#include "sevenplus/words.h"

namespace karvelon::auto7::texts {

namespace {

// Every name shown comes from the set or the directory, so none is shown raw.
using dosname::quoted;

// In the terminal's own characters too: the messages go to it.
std::string shown(std::string_view name) {
    return charset::text_for_this_terminal(dosname::safe_name(name));
}

// The reasons the interpreter gives too, with the two that a part file's name can meet
// and that read oddly there.
std::string reason(int error) {
    // cannot_read and cannot_write put the result after a colon and add the full stop themselves,
    // so these phrases have none.
    if (error == EISDIR) return "het is een map";
    if (error == common::kNotRegularFile) return "geen gewoon bestand";
    return std::string(common::texts::error_message(error));
}

// "deel 1, 2 en 5", from the parts of the missing lines.
std::string parts_of(const std::vector<sevenplus::MissingLine>& missing) {
    std::vector<unsigned> parts;
    // Skipping a repeat of the part just added keeps the vector short when many lines of one part
    // follow each other; sort and unique remove the rest. Parts 2, 2, 1, 2 become 2, 1, 2 and then
    // 1, 2, shown as "deel 1 en 2".
    for (const auto& m : missing)
        if (parts.empty() || parts.back() != m.part) parts.push_back(m.part);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    constexpr std::size_t kListed = 6;
    // Above six parts only their number is given, which keeps the message short: seven parts read
    // "7 delen".
    if (parts.size() > kListed) return std::to_string(parts.size()) + " delen";
    std::string s = "deel ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s += i + 1 == parts.size() ? " en " : ", ";
        s += std::to_string(parts[i]);
    }
    return s;
}

std::string lines(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " regel" : " regels");
}

std::string lack(std::size_t n) {
    // Starts with a blank because callers put it straight after a count. Zero takes the plural, as
    // in lines.
    return n == 1 ? " ontbreekt" : " ontbreken";
}

// "003-005, 00A en 010": numbers in a row as one range.
std::string ranges_of(const std::vector<unsigned>& numbers, int hex_width) {
    // A hex_width above 0 gives hexadecimal filled with zeros to that width, used for line
    // numbers; 0 gives decimal, used for part numbers.
    auto shown_number = [&](unsigned n) {
        return hex_width > 0 ? sevenplus::hex(n, hex_width) : std::to_string(n);
    };
    std::vector<std::string> pieces;
    // Only a next number exactly one higher extends a run, so numbers should be ascending. With 1,
    // 2, 4 the first run ends at j = 1 and gives "1-2"; i goes on at 2, and the result is "1-2 en
    // 4".
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        pieces.push_back(j == i ? shown_number(numbers[i])
                                : shown_number(numbers[i]) + "-" + shown_number(numbers[j]));
        i = j + 1;
    }
    std::string s;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) s += i + 1 == pieces.size() ? " en " : ", ";
        s += pieces[i];
    }
    return s;
}

}  // namespace

std::string usage() {
    return "Gebruik: auto7 [-f] [NAAM | NAAM.P01 | NAAM.7PL | NAAM.COR]";
}

std::string no_set_found() {
    return "Geen 7PLUS-bestanden (NAAM.P01 of NAAM.7PL) gevonden.";
}

std::string several_sets(const std::vector<std::string>& bases) {
    std::string list;
    for (const auto& b : bases) list += (list.empty() ? "" : ", ") + shown(b);
    return "Meer dan een 7PLUS-set (" + list + "); geef de naam op.";
}

std::string ambiguous_name(std::string_view wanted) {
    return quoted(wanted) + " staat er in meer dan een schrijfwijze; hernoem er een.";
}

std::string cannot_read(std::string_view file, int error) {
    return quoted(file) + " niet te lezen: " + reason(error) + ".";
}

std::string cannot_write(std::string_view file, int error) {
    return quoted(file) + " niet te schrijven: " + reason(error) + ".";
}

std::string part_missing(std::string_view file) {
    return quoted(file) + " ontbreekt; alle delen zijn nodig.";
}

std::string part_problem(std::string_view file, const sevenplus::PartResult& result,
                         unsigned expected_part) {
    using sevenplus::PartProblem;
    // expected_part matters for wrong_part only. A result without a problem leaves the switch and
    // gives an empty string. As there is no default, compilers can warn when a new PartProblem has
    // no case.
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
    std::string s = shown(file) + ": deel " + std::to_string(part) + " van " +
                    std::to_string(parts) + ", " + lines(result.good) + " goed";
    // Repaired and missing lines are named only when there are some. With good 60, repaired 2 and
    // one line missing, part 2 of 3 reads "deel 2 van 3, 60 regels goed, 2 hersteld, 1 ontbreekt."
    if (result.repaired > 0) s += ", " + std::to_string(result.repaired) + " hersteld";
    if (!result.missing.empty())
        s += ", " + std::to_string(result.missing.size()) + lack(result.missing.size());
    return s + ".";
}

std::string missing_line(std::string_view file, const sevenplus::MissingLine& line) {
    std::string s = shown(file) + ": regel " + sevenplus::hex(line.line, 3);
    if (line.text_line == 0) return s + " ontbreekt.";
    return s + " onherstelbaar (tekstregel " + std::to_string(line.text_line) + ").";
}

std::string other_encoding(std::string_view file, const sevenplus::OtherEncoding& part) {
    return shown(file) + ": deel " + std::to_string(part.part) +
           " hoort bij een andere verzending (tijd " + sevenplus::dos_time_text(part.dos_time) +
           ").";
}

std::string mixed_encodings() {
    return "Delen van verschillende verzendingen; niets geschreven. Haal alle delen van een "
           "verzending.";
}

std::string missing_lines(std::string_view first, std::string_view last,
                          const std::vector<sevenplus::MissingLine>& missing) {
    // One line of one part goes to missing_line, which can also tell where in the file it stands.
    if (first == last && missing.size() == 1) return missing_line(first, missing.front());
    std::vector<unsigned> numbers;
    numbers.reserve(missing.size());
    for (const auto& m : missing) numbers.push_back(m.line);
    std::string where =
        first == last ? shown(first) : shown(first) + " t/m " + shown(last) + ", elk";
    return where + ": " + lines(missing.size()) +
           (missing.size() == 1 ? " ontbreekt of is onherstelbaar: "
                                : " ontbreken of zijn onherstelbaar: ") +
           ranges_of(numbers, 3) + ".";
}

std::string footers_damaged(const std::vector<unsigned>& parts) {
    return "Slotregel beschadigd: deel " + ranges_of(parts, 0) + ".";
}

std::string footers_absent(const std::vector<unsigned>& parts) {
    return "Geen slotregel: deel " + ranges_of(parts, 0) + ".";
}

std::string repaired_total(unsigned count) {
    return lines(count) + " hersteld.";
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

std::string overwrite_question(std::string_view name) {
    // Ends in a blank instead of a line end, so that the answer is typed on the same line.
    return quoted(name) + " bestaat al. Overschrijven? (j/n) ";
}

std::string not_overwritten_without_terminal(std::string_view name) {
    return quoted(name) + " bestaat al; zonder terminal niet overschreven.";
}

std::string not_overwritten(std::string_view name) {
    return quoted(name) + " niet overschreven.";
}

std::string decoded(std::string_view name, std::uint32_t size) {
    return "Klaar: " + quoted(name) + ", " + std::to_string(size) +
           (size == 1 ? " byte." : " bytes.");
}

std::string not_decoded(const std::vector<sevenplus::MissingLine>& missing,
                        std::string_view report) {
    // The count is of lines, while the brackets name the parts they fall in: three lines spread
    // over parts 1 and 2 give "3 regels ontbreken (deel 1 en 2)".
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

std::string where_correction_goes(std::string_view file, std::string_view index,
                                  const std::optional<std::string>& directory) {
    // Without a known directory, the name of the index file is the landmark by which the user can
    // find the right one.
    if (directory)
        return "Zet " + quoted(file) + " in de map " + quoted(*directory) + " en start auto7 daar.";
    return "Zet " + quoted(file) + " in de map waar de set gedecodeerd is (waar " + shown(index) +
           " staat) en start auto7 daar.";
}

std::string kept_state_damaged(std::string_view file) {
    return quoted(file) + ": bewaarde decodering beschadigd.";
}

std::string correction_for_other_file(std::string_view file, std::string_view name) {
    return quoted(file) + " hoort niet bij " + quoted(name) + ".";
}

std::string correction_other_time(std::string_view file, std::uint32_t sender_time,
                                  std::uint32_t sent_time) {
    // The sender's copy comes first and the file as sent second. Both times have the same type, so
    // swapped arguments would compile and turn the message round.
    return quoted(file) + ": de kopie van de afzender heeft een andere tijd (" +
           sevenplus::dos_time_text(sender_time) + ") dan het verzonden bestand (" +
           sevenplus::dos_time_text(sent_time) +
           "): aangeraakt, zonder tijd gekopieerd of gewijzigd.";
}

std::string apply_anyway_question() {
    return "Alleen toepassen als het bestand niet gewijzigd is. Toch toepassen? (j/n) ";
}

std::string correction_not_applied(std::string_view file, bool no_terminal) {
    std::string s = "Niets geschreven. Vraag de afzender of het bestand gewijzigd is";
    // Without a terminal no question can be answered, so the message gives the command to use if
    // the file is unchanged.
    if (no_terminal) s += "; ongewijzigd: auto7 -f " + shown(file);
    return s + ".";
}

std::string correction_applied(std::string_view file, unsigned filled, unsigned unusable) {
    std::string s = shown(file) + ": " + lines(filled) + " ingevuld";
    if (unusable > 0) s += ", " + std::to_string(unusable) + " onbruikbaar";
    return s + ".";
}

std::string still_missing(const std::vector<sevenplus::MissingLine>& missing,
                          std::string_view report) {
    return "Nog " + lines(missing.size()) + " nodig (" + parts_of(missing) + "). Stuur " +
           shown(report) + " opnieuw naar de afzender.";
}

std::string progress(unsigned part, unsigned parts) {
    // Multiplying before dividing keeps the percentage from staying 0 until the last part: part 2
    // of 3 gives 200 / 3, rounded down to 66. parts must not be 0.
    return "Decoderen: deel " + std::to_string(part) + " van " + std::to_string(parts) + " (" +
           std::to_string(part * 100 / parts) + "%)";
}

std::string_view out_of_memory() {
    // A view of a literal needs no allocation, unlike the std::string that the other functions
    // return.
    return "auto7: onvoldoende geheugen; sluit andere programma's en probeer het opnieuw.\n";
}

}  // namespace karvelon::auto7::texts
