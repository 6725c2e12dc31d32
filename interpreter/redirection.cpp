/*
 * Cuts a command line into pipeline stages in one pass over its characters, and tells device names
 * from file names. A sign outside quotes either starts a new stage or takes the name after it out
 * of the line; other text stays in the command, quotes included. The splitter tracks quotes over
 * the whole line, while a redirection's name has a quote state of its own.
 */
#include "interpreter/redirection.h"

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

bool is_special(char c) {
    return c == '<' || c == '>' || c == '|';
}

// The name after a redirection sign: blanks before it skipped, its quotes
// taken off.
std::string take_name(std::string_view line, std::size_t& i) {
    while (i < line.size() && dosname::is_blank(line[i])) ++i;
    // i is the caller's position and stops on the character that ended the name, so a sign there
    // is still read: in ">a|b" the name is "a" and the "|" then starts a stage.
    std::string name;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (dosname::is_blank(c) || is_special(c))) break;
        name.push_back(c);
    }
    return name;
}

bool blank_only(std::string_view text) {
    for (const char c : text) {
        if (!dosname::is_blank(c)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<Stage>> split_pipeline(std::string_view line) {
    std::vector<Stage> stages(1);
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Fetched again on each pass, because emplace_back below can move the stages in memory and
        // leave an older reference dangling.
        Stage& stage = stages.back();
        if (c == '"') quoted = !quoted;
        if (quoted || !is_special(c)) {
            stage.command.push_back(c);
            ++i;
            continue;
        }
        if (c == '|') {
            if (blank_only(stage.command)) return std::nullopt;
            stages.emplace_back();
            ++i;
            continue;
        }
        // Both signs of ">>" are skipped at once; otherwise the second would end the name before
        // it began and the line would be refused.
        const bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
        i += append ? 2 : 1;
        std::string name = take_name(line, i);
        if (name.empty()) return std::nullopt;
        if (c == '<') {
            stage.input = std::move(name);
        } else {
            // A later redirection replaces an earlier one, mode included: "dir >a >>b" leaves only
            // "b", with append set.
            stage.output = std::move(name);
            stage.append = append;
        }
    }
    // A line without "|" may have an empty command, so ">x" alone is accepted, while "dir |" is
    // refused.
    if (stages.size() > 1 && blank_only(stages.back().command)) return std::nullopt;
    return stages;
}

Device device_of(std::string_view name) {
    const std::size_t slash = name.find_last_of("\\/:");
    // The directory goes before the extension, so that a dot in a directory name cuts nothing:
    // "A.B\nul.txt" becomes "nul.txt", then "nul".
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));
    const std::string upper = dosname::to_upper(name);
    if (upper == "CON") return Device::console;
    if (upper == "NUL") return Device::null;
    if (upper == "PRN" || upper == "LPT1" || upper == "LPT2" || upper == "LPT3") {
        return Device::printer;
    }
    if (upper == "AUX" || upper == "COM1" || upper == "COM2" || upper == "COM3" ||
        upper == "COM4") {
        return Device::serial;
    }
    return Device::none;
}

}  // namespace karvelon::interpreter
