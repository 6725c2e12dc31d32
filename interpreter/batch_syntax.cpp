/*
 * Takes the text after "if" or "for" apart by cutting words off the front of a string_view, so
 * each step sees only what the earlier ones left. Nothing is run or tested while parsing:
 * substitute and errorlevel_reaches work on the pieces afterwards. The words are copied into
 * strings, but the command in either result is a view into the caller's text, which must outlive
 * it.
 */
#include "interpreter/batch_syntax.h"

#include <charconv>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() &&
           (dosname::is_blank(text.front()) || text.front() == ',' || text.front() == ';')) {
        text.remove_prefix(1);
    }
    return text;
}

// One word up to a blank (or stop), with "..." keeping blanks inside it.
std::string_view take_word(std::string_view& text, std::string_view stop = {}) {
    std::size_t end = 0;
    bool quoted = false;
    while (end < text.size()) {
        const char c = text[end];
        // A quote that is never closed makes the word run to the end of the text.
        if (c == '"') quoted = !quoted;
        if (!quoted && (dosname::is_blank(c) || stop.find(c) != std::string_view::npos)) break;
        ++end;
    }
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The keyword and what follows it, when text begins with it as a word.
bool take_keyword(std::string_view& text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    if (!dosname::equals_ignoring_case(text.substr(0, keyword.size()), keyword)) return false;
    // The blank is required, so "notes" is not taken as "not"; on failure text is left untouched
    // for the next keyword to try.
    if (text.size() > keyword.size() && !dosname::is_blank(text[keyword.size()])) return false;
    text = skip_blanks(text.substr(keyword.size()));
    return true;
}

}  // namespace

std::optional<Condition> parse_condition(std::string_view tail) {
    Condition condition;
    std::string_view rest = skip_blanks(tail);
    if (take_keyword(rest, "not")) condition.negated = true;
    if (take_keyword(rest, "exist")) {
        condition.kind = Condition::Kind::exist;
        condition.first = take_word(rest);
    } else if (take_keyword(rest, "errorlevel")) {
        condition.kind = Condition::Kind::errorlevel;
        condition.first = take_word(rest);
    } else {
        condition.kind = Condition::Kind::equal;
        // Stopping at "=" lets a==b do without blanks: "x"=="" echo gives "x", then "", then echo.
        condition.first = take_word(rest, "=");
        rest = skip_blanks(rest);
        if (!rest.starts_with("==")) return std::nullopt;
        rest = skip_blanks(rest.substr(2));
        condition.second = take_word(rest);
    }
    // An empty left side is allowed for "==" only.
    if (condition.kind != Condition::Kind::equal && condition.first.empty()) return std::nullopt;
    condition.command = skip_blanks(rest);
    if (condition.command.empty()) return std::nullopt;
    return condition;
}

std::optional<ForLoop> parse_for(std::string_view tail) {
    std::string_view rest = skip_blanks(tail);
    if (rest.size() < 2 || rest[0] != '%' || rest[1] == '%' || dosname::is_blank(rest[1])) {
        return std::nullopt;
    }
    ForLoop loop;
    loop.variable = rest[1];
    rest = rest.substr(2);
    if (!rest.empty() && !dosname::is_blank(rest.front())) return std::nullopt;
    rest = skip_blanks(rest);
    // "in(" as well as "in (".
    if (rest.size() < 2 || !dosname::equals_ignoring_case(rest.substr(0, 2), "in"))
        return std::nullopt;
    rest = skip_blanks(rest.substr(2));
    if (!rest.starts_with('(')) return std::nullopt;
    // The first ")" ends the set, even one inside quotes.
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view set = rest.substr(1, close - 1);
    rest = skip_blanks(rest.substr(close + 1));
    // Every character that ends a word here is also one that skip_blanks removes; otherwise
    // take_word would return empty words forever. "a,b;c" gives a, b and c, and "()" an empty set.
    for (set = skip_blanks(set); !set.empty(); set = skip_blanks(set)) {
        loop.set.emplace_back(take_word(set, ",;"));
    }
    if (!take_keyword(rest, "do") || rest.empty()) return std::nullopt;
    loop.command = rest;
    return loop;
}

std::string substitute(std::string_view command, char variable, std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < command.size(); ++i) {
        // The letter's case counts, and an inserted value is not scanned again, so a "%x" inside
        // it stays.
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == variable) {
            result.append(value);
            ++i;
        } else {
            result.push_back(command[i]);
        }
    }
    return result;
}

bool errorlevel_reaches(std::string_view level, int errorlevel) {
    int value = 0;
    const auto [end, error] = std::from_chars(level.data(), level.data() + level.size(), value);
    // The whole text must be a number: "1x", an empty level and one too large for int all fail.
    if (error != std::errc{} || end != level.data() + level.size()) return false;
    return errorlevel >= value;
}

}  // namespace karvelon::interpreter
