/*
 * Composes each message as a string and returns it; printing is left to the caller. Counts of
 * lines go through lines() and lists of existing files through names(), which keep the Dutch
 * singular and plural right. The functions that take a problem or a reason pick a sentence by
 * switch and fall through to an empty string when no case returns one.
 */
#include "companions/encoder/texts.h"

#include "common/texts.h"
#include "dosname/safe_name.h"
#include "sevenplus/dos_time.h"
#include "sevenplus/header_line.h"

namespace karvelon::encoder::texts {

namespace {

// Names come from the operator, a received error report or a capture: none
// is shown raw.
using dosname::quoted;

// Only 1 takes the singular, so zero reads "0 regels".
std::string lines(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " regel" : " regels");
}

// "'a'", or "'a' en 3 andere" for a longer list.
std::string names(const std::vector<std::string>& list) {
    // The list must hold at least one name: front() of an empty vector is undefined, and size() -
    // 1 below would wrap around.
    if (list.size() == 1) return quoted(list.front());
    return quoted(list.front()) + " en " + std::to_string(list.size() - 1) + " andere";
}

}  // namespace

// The three forms encode a file, answer an error report and take parts out of a capture. There is
// no newline after the last one.
std::string usage() {
    return "Gebruik: karvelon-7plus [-s REGELS | -sp DELEN] [-p] [-send TEKST] [-t TEKST] "
           "[-tijd64] BESTAND\n"
           "        karvelon-7plus [-p] [-tijd64] NAAM.ERR [ORIGINEEL | MAP]\n"
           "        karvelon-7plus -x OPNAME";
}

std::string option_needs_value(std::string_view option) {
    return std::string(option) + " vraagt een waarde.";
}

std::string bad_number(std::string_view option, std::string_view value) {
    return std::string(option) + ": " + quoted(value) + " is geen getal.";
}

std::string unknown_option(std::string_view option) {
    return "Onbekende optie " + quoted(option) + ".";
}

std::string cannot_read(std::string_view file, int error) {
    return quoted(file) + " niet te lezen: " + std::string(common::texts::error_message(error));
}

std::string cannot_write(std::string_view file, int error) {
    return quoted(file) + " niet te schrijven: " + std::string(common::texts::error_message(error));
}

std::string not_a_file(std::string_view file) {
    return quoted(file) + " is geen gewoon bestand.";
}

// The count is worded by the problem: 1 gives "Met 1 regel per deel" for too_many_parts but "In 1
// deel" for parts_too_large.
std::string split_problem(std::string_view file, sevenplus::SplitProblem problem, unsigned count) {
    using sevenplus::SplitProblem;
    switch (problem) {
        case SplitProblem::empty_file:
            return quoted(file) + " is leeg; een leeg bestand is niet te coderen.";
        case SplitProblem::file_too_large:
            // The byte limit comes from the constant, 255 * 512 * 62 = 8094720, but the parts and
            // lines in brackets are fixed text and have to be changed along with it.
            return quoted(file) + " is te groot: hoogstens " +
                   std::to_string(sevenplus::kMaxEncodedSize) +
                   " bytes (255 delen van 512 regels).";
        // These limits are spelled out by hand; plan_split tests against constants, so a change
        // there needs a change here.
        case SplitProblem::bad_count:
            return "Kies 1 tot 512 regels per deel (-s) of 1 tot 255 delen (-sp).";
        case SplitProblem::too_many_parts:
            return "Met " + lines(count) +
                   " per deel worden het meer dan 255 delen; kies meer regels.";
        case SplitProblem::parts_too_large:
            return "In " + std::to_string(count) + (count == 1 ? " deel" : " delen") +
                   " wordt een deel langer dan 512 regels; kies meer delen.";
        case SplitProblem::none:
            break;
    }
    return {};
}

// Several files are shown as a range from first to last, for example "(3 delen van hoogstens 138
// regels)". It says "hoogstens" because the last part may be shorter.
std::string encoded(const std::vector<std::string>& files, unsigned lines_per_part) {
    if (files.size() == 1) return "Gecodeerd: " + quoted(files.front()) + ".";
    return "Gecodeerd: " + quoted(files.front()) + " t/m " + quoted(files.back()) + " (" +
           std::to_string(files.size()) + " delen van hoogstens " + lines(lines_per_part) + ").";
}

// size() counts bytes, not characters, which is why the text says bytes: a name with accented
// letters in UTF-8 has more bytes than letters.
std::string name_shortened(std::string_view sent) {
    return "Naam ingekort tot " + std::to_string(sent.size()) + " bytes; de ontvanger krijgt " +
           quoted(sent) + ".";
}

std::string stale_part(std::string_view name) {
    return "Let op: " + quoted(name) + " hoort niet bij deze set; niet meesturen.";
}

// Says that nothing was written, which is true only if the check is made before the first part is
// written.
std::string would_replace_input(std::string_view name) {
    return quoted(name) + " is het bestand dat gelezen wordt; niets geschreven.";
}

// The verb follows the number of files: "'a' bestaat" but "'a' en 2 andere bestaan" for three. The
// space at the end separates the question from the answer typed behind it.
std::string overwrite_question(const std::vector<std::string>& existing) {
    return names(existing) + (existing.size() == 1 ? " bestaat" : " bestaan") +
           " al. Overschrijven? (j/n) ";
}

std::string not_overwritten_without_terminal(const std::vector<std::string>& existing) {
    return names(existing) + (existing.size() == 1 ? " bestaat" : " bestaan") +
           " al; zonder terminal niet overschreven. Niets geschreven.";
}

// No verb to inflect here, so one wording serves both a single file and several.
std::string not_overwritten(const std::vector<std::string>& existing) {
    return names(existing) + " niet overschreven. Niets geschreven.";
}

// Unlike the refusals above, this speaks of one file only and does not say that nothing was
// written, since other files may already be there.
std::string appeared_meanwhile(std::string_view name) {
    return quoted(name) + " is intussen door een ander gemaakt; niet overschreven.";
}

std::string no_report(std::string_view file) {
    return quoted(file) + " is geen foutrapport.";
}

std::string report_unreadable(std::string_view file) {
    return quoted(file) + ": foutrapport onleesbaar.";
}

std::string report_bad_crc(std::string_view file) {
    return quoted(file) + ": CRC klopt niet; foutrapport beschadigd.";
}

std::string original_not_found(std::string_view short_name, std::string_view where) {
    return "Origineel van " + quoted(short_name) + " niet gevonden in " + quoted(where) +
           "; geef het bestand op.";
}

std::string original_ambiguous(std::string_view short_name, const std::vector<std::string>& list) {
    std::string all;
    // The separator goes before every name but the first, so two names give "'a', 'b'" without a
    // trailing comma.
    for (const auto& n : list) all += (all.empty() ? "" : ", ") + quoted(n);
    return "Meer dan een origineel voor " + quoted(short_name) + " (" + all +
           "); geef het bestand op.";
}

// Each refusal uses its own details: short_name appears only for other_file, and size, the length
// according to the report, only for other_size.
std::string correction_problem(std::string_view original, sevenplus::CorrectionRefusal problem,
                               std::string_view short_name, std::uint32_t size) {
    using sevenplus::CorrectionRefusal;
    switch (problem) {
        case CorrectionRefusal::other_file:
            return quoted(original) + " is niet het bestand van het rapport (" +
                   quoted(short_name) + ").";
        case CorrectionRefusal::other_size:
            return quoted(original) + " heeft een andere lengte dan de " + std::to_string(size) +
                   (size == 1 ? " byte" : " bytes") +
                   " van het rapport; ander of gewijzigd bestand.";
        case CorrectionRefusal::bad_split:
            return "De deling in het rapport past niet bij " + quoted(original) + ".";
        case CorrectionRefusal::no_lines:
            return "Het rapport vraagt geen regel die " + quoted(original) + " heeft.";
        case CorrectionRefusal::none:
            break;
    }
    return {};
}

std::string correction_written(std::string_view file, unsigned count, unsigned unknown) {
    std::string s = "Correctiebestand " + quoted(file) + ": " + lines(count);
    // Left out when every requested line exists. With count 12 and unknown 1 the text ends in "12
    // regels; 1 regel gevraagd die de set niet heeft."
    if (unknown > 0) s += "; " + lines(unknown) + " gevraagd die de set niet heeft";
    return s + ".";
}

// The range in brackets counts text lines of the capture, not code lines of the part. The full
// stop is added last so that the remark on a missing footer can still come before it.
std::string capture_part(const sevenplus::CapturedPart& part) {
    std::string s = quoted(part.file_name) + ": deel " + std::to_string(part.part) + " van " +
                    std::to_string(part.parts) + " van " + part.short_name + " (tekstregel " +
                    std::to_string(part.first_line) + "-" + std::to_string(part.last_line) + ")";
    if (!part.has_footer) s += ", zonder slotregel";
    return s + ".";
}

std::string capture_text(const sevenplus::CapturedText& found) {
    // The kind is told from the name's ending alone. The comparison is case-sensitive, so a
    // report's name has to end in lower-case ".err"; anything else is called a correction file.
    std::string s = quoted(found.file_name) +
                    (found.file_name.ends_with(".err") ? ": foutrapport" : ": correctiebestand") +
                    " (tekstregel " + std::to_string(found.first_line) + "-" +
                    std::to_string(found.last_line) + ")";
    if (!found.intact) s += ", beschadigd";
    return s + ".";
}

std::string capture_skipped(const sevenplus::SkippedPart& skipped) {
    // Begins in lower case because each sentence below uses it after its first words.
    std::string where = "tekstregel " + std::to_string(skipped.first_line);
    switch (skipped.why) {
        case sevenplus::SkippedPart::Why::unreadable_header:
            return "Kopregel op " + where + " beschadigd; dat deel overgeslagen.";
        case sevenplus::SkippedPart::Why::other_set_same_name:
            return "Deel op " + where + " hoort bij een andere set met de naam " +
                   quoted(skipped.file_name) + "; overgeslagen.";
        // The set has the same name but another time, so the time is shown to tell the two
        // transmissions apart.
        case sevenplus::SkippedPart::Why::other_encoding:
            return "Deel op " + where + " hoort bij een andere verzending van " +
                   quoted(skipped.file_name) + " (tijd " +
                   sevenplus::dos_time_text(skipped.dos_time) + "); overgeslagen.";
        // The footer is what would tell the transmissions apart, so without a readable one the
        // part is not assigned to either.
        case sevenplus::SkippedPart::Why::time_unknown:
            return "Deel op " + where +
                   " zonder leesbare slotregel: niet te zeggen bij welke "
                   "verzending van " +
                   quoted(skipped.file_name) + " het hoort; overgeslagen.";
        case sevenplus::SkippedPart::Why::poorer_copy:
            return "Zending van " + quoted(skipped.file_name) + " op " + where +
                   " niet gebruikt: een andere is beter.";
    }
    return {};
}

std::string capture_lacks(std::string_view short_name, const std::vector<unsigned>& parts) {
    std::string list;
    // Numbers appear in the order given: 2, 5 and 7 read "delen 2, 5, 7 ontbreken".
    for (unsigned p : parts) list += (list.empty() ? "" : ", ") + std::to_string(p);
    return std::string(short_name) + ": " + (parts.size() == 1 ? "deel " : "delen ") + list +
           (parts.size() == 1 ? " ontbreekt" : " ontbreken") + " in de opname.";
}

std::string sets_left_out(unsigned count) {
    // One set is written out as "Een set"; larger counts use digits and plural verbs.
    return count == 1 ? "Een set overgeslagen: een andere met dezelfde naam is geschreven."
                      : std::to_string(count) +
                            " sets overgeslagen: andere met dezelfde naam zijn geschreven.";
}

std::string capture_empty(std::string_view file) {
    return "Geen 7PLUS-delen gevonden in " + quoted(file) + ".";
}

}  // namespace karvelon::encoder::texts
