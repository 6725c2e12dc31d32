/*
 * Cuts a command line into its command word and the words and switches after it. split_words
 * handles blanks and quotes for both splitters and for parse_arguments, which then sorts its words
 * into names and switches. The parts from split_command_word are views into the caller's line,
 * which must outlive them; the word lists own their text.
 */
#include "dosname/command_words.h"

#include "dosname/letter_case.h"

namespace karvelon::dosname {

std::string_view skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return text.substr(i);
}

// "dir/w" gives "dir" and "/w"; a line that starts with "/" gives an empty name.
CommandWord split_command_word(std::string_view line) {
    line = skip_blanks(line);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '/' && line[end] != '.' &&
           line[end] != '\\') {
        ++end;
    }
    return {line.substr(0, end), line.substr(end)};
}

namespace {

// One word of a line: blanks inside "..." do not end it, and the quotes
// themselves go unless kept.
struct Word {
    std::string text;
    // Noted even when the quotes are dropped, since the text alone no longer shows them.
    bool quoted = false;
};

std::vector<Word> split_words(std::string_view text, bool keep_quotes) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        if (i == text.size()) break;
        Word word;
        bool inside = false;
        // A quote that is never closed takes in the rest of the line, blanks included.
        for (; i < text.size() && (inside || !is_blank(text[i])); ++i) {
            if (text[i] == '"') {
                inside = !inside;
                word.quoted = true;
                if (!keep_quotes) continue;
            }
            word.text.push_back(text[i]);
        }
        // Added even when empty, so "" in quotes still counts as a word.
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::vector<std::string> split_at_blanks(std::string_view text) {
    std::vector<std::string> words;
    for (Word& word : split_words(text, false)) words.push_back(std::move(word.text));
    return words;
}

std::vector<std::string> split_at_blanks_as_typed(std::string_view text) {
    std::vector<std::string> words;
    for (Word& word : split_words(text, true)) words.push_back(std::move(word.text));
    return words;
}

Arguments parse_arguments(std::string_view tail) {
    Arguments arguments;
    for (Word& word : split_words(tail, false)) {
        // A quoted word is a name whatever it holds: "/w" in quotes is no switch.
        if (word.quoted || !word.text.starts_with('/')) {
            arguments.words.push_back(std::move(word.text));
            continue;
        }
        const std::string& token = word.text;
        std::string_view rest = token;
        std::size_t slash = 0;
        // For "/w/p" the first round stores "W" and finds the next slash, the second stores "P"
        // and finds none. A lone "/" stores an empty switch.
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
