/*
 * Turns the text of a batch file into lines, fills in their parameters and variables, and tells
 * labels, remarks and echo switches from commands. The content is cut once; each line is then
 * expanded before its "@" is split off, so an "@" that comes from a variable still hides the line.
 * Nothing is kept between calls. Apart from expansion, which builds a new string, the pieces of
 * text returned are views, so the content or expanded line behind them must outlive them.
 */
#include "interpreter/batch_line.h"

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && dosname::is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && dosname::is_blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::string_view> batch_lines(std::string_view content) {
    // Ctrl-Z is the DOS end-of-file mark; it and all after it are dropped. Without one, find gives
    // npos and the whole content stays.
    content = content.substr(0, content.find('\x1A'));
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // A line end at the very end adds no empty line: "a\nb\n" gives two lines, while "a\n\nb"
        // gives three.
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return lines;
}

std::string expand_parameters(std::string_view line, std::span<const std::string> parameters,
                              const VariableLookup& lookup) {
    std::string expanded;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A "%" as the last character has nothing to introduce and stays as typed.
        if (line[i] != '%' || i + 1 == line.size()) {
            expanded.push_back(line[i]);
            continue;
        }
        const char next = line[i + 1];
        if (next == '%') {
            expanded.push_back('%');
            ++i;
        } else if (next >= '0' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '0');
            // One digit is read, so "%10" is %1 followed by "0". A parameter that was not given
            // expands to nothing.
            if (index < parameters.size()) expanded.append(parameters[index]);
            ++i;
        } else if (const std::size_t close = line.find('%', i + 1);
                   lookup && close != std::string_view::npos && close > i + 1) {
            // An unset name vanishes with its signs: "a%X%b" becomes "ab". The value is appended
            // without being scanned again, so a "%" in it stays.
            std::optional<std::string> value = lookup(line.substr(i + 1, close - i - 1));
            if (value) expanded.append(*value);
            i = close;
        } else {
            expanded.push_back('%');
        }
    }
    return expanded;
}

BatchLine split_batch_line(std::string_view line) {
    while (!line.empty() && dosname::is_blank(line.front())) line.remove_prefix(1);
    BatchLine result{line, true};
    if (line.starts_with('@')) {
        // Takes off one "@" only: "@@dir" leaves "@dir".
        result.command = line.substr(1);
        result.shown = false;
    }
    return result;
}

BatchControl batch_control(std::string_view command) {
    command = trim_blanks(command);
    if (command.starts_with(':')) return BatchControl::remark;
    dosname::CommandWord word = dosname::split_command_word(command);
    // The blank after the word matters: "rem.txt" splits at the dot but is a command, not a
    // remark.
    if (dosname::equals_ignoring_case(word.name, "rem") &&
        (word.tail.empty() || dosname::is_blank(word.tail.front()))) {
        return BatchControl::remark;
    }
    if (dosname::equals_ignoring_case(word.name, "echo") && !word.tail.empty() &&
        dosname::is_blank(word.tail.front())) {
        std::optional<bool> on = echo_switch(word.tail);
        // "echo hello" gives no switch and falls through to an ordinary command.
        if (on) return *on ? BatchControl::echo_on : BatchControl::echo_off;
    }
    return BatchControl::command;
}

std::optional<bool> echo_switch(std::string_view argument) {
    argument = trim_blanks(argument);
    if (dosname::equals_ignoring_case(argument, "off")) return false;
    if (dosname::equals_ignoring_case(argument, "on")) return true;
    return std::nullopt;
}

// Empty means either no label line or a bare ":". For " :End rest" the label is "End".
std::string_view label_of(std::string_view line) {
    line = trim_blanks(line);
    if (!line.starts_with(':')) return {};
    line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !dosname::is_blank(line[end])) ++end;
    return line.substr(0, end);
}

}  // namespace karvelon::interpreter
