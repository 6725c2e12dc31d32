#include "interpreter/command_line.h"

#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

std::string_view skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && dosname::is_blank(text[i])) ++i;
    return text.substr(i);
}

}  // namespace

CommandWord split_command_word(std::string_view line) {
    line = skip_blanks(line);
    std::size_t end = 0;
    while (end < line.size() && !dosname::is_blank(line[end]) && line[end] != '/' &&
           line[end] != '.' && line[end] != '\\') {
        ++end;
    }
    return {line.substr(0, end), line.substr(end)};
}

std::vector<std::string> split_at_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && dosname::is_blank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !dosname::is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

Arguments parse_arguments(std::string_view tail) {
    Arguments arguments;
    for (const std::string& token : split_at_blanks(tail)) {
        std::string_view rest = token;
        std::size_t slash = rest.find('/');
        if (slash != 0) arguments.words.emplace_back(rest.substr(0, slash));
        while (slash != std::string_view::npos) {
            rest = rest.substr(slash + 1);
            slash = rest.find('/');
            arguments.switches.push_back(dosname::to_upper(rest.substr(0, slash)));
        }
    }
    return arguments;
}

Invocation parse_invocation(std::string_view command_tail) {
    std::string_view rest = skip_blanks(command_tail);
    if (rest.empty()) return {Invocation::Mode::interactive, {}};
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c')) {
        rest.remove_prefix(2);
        if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
        return {Invocation::Mode::one_line, rest};
    }
    return {Invocation::Mode::unknown, rest};
}

}  // namespace karvelon::interpreter
