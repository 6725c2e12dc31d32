#include "dosname/command_words.h"

#include "dosname/letter_case.h"

namespace karvelon::dosname {

std::string_view skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return text.substr(i);
}

CommandWord split_command_word(std::string_view line) {
    line = skip_blanks(line);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '/' && line[end] != '.' &&
           line[end] != '\\') {
        ++end;
    }
    return {line.substr(0, end), line.substr(end)};
}

std::vector<std::string> split_at_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

Arguments parse_arguments(std::string_view tail) {
    Arguments arguments;
    for (const std::string& token : split_at_blanks(tail)) {
        if (!token.starts_with('/')) {
            arguments.words.push_back(token);
            continue;
        }
        std::string_view rest = token;
        std::size_t slash = 0;
        while (slash != std::string_view::npos) {
            rest = rest.substr(slash + 1);
            slash = rest.find('/');
            arguments.switches.push_back(to_upper(rest.substr(0, slash)));
        }
    }
    return arguments;
}

bool has_slash_in_name(std::string_view word) {
    return word.find('/') != std::string_view::npos;
}

}  // namespace karvelon::dosname
