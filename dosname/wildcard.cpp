/*
 * Matches names against DOS patterns. A pattern is split first, and each half goes through the
 * same matcher; without an extension in the pattern, the whole name is matched at once.
 */
#include "dosname/wildcard.h"

#include "dosname/letter_case.h"

namespace karvelon::dosname {

namespace {

struct Parts {
    std::string_view base;
    std::string_view extension;
    bool has_extension;
};

// A leading "." is part of the base: ".profile" has no extension.
Parts split_extension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}, false};
    return {name.substr(0, dot), name.substr(dot + 1), true};
}

// True for an empty pattern as well, so a pattern used up together with the text matches.
bool only_optional(std::string_view pattern) {
    for (char c : pattern) {
        if (c != '*' && c != '?') return false;
    }
    return true;
}

bool match_part(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || fold_case(pattern[p]) == fold_case(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character and matching resumes after it.
            // With "*AB" on "AAB", "B" fails against the second "A", so the "*" takes the first
            // "A" and "AB" then fits. Earlier stars need no retry, as the last one can absorb any
            // further text.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    return only_optional(pattern.substr(p));
}

// A part of a pattern that matches any text: wildcards only, one "*" at least.
bool matches_any_text(std::string_view part) {
    return only_optional(part) && part.find('*') != std::string_view::npos;
}

}  // namespace

bool has_wildcards(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // Tested before the split, so even ".p*" does not match ".profile".
    if (!name.empty() && name[0] == '.' && has_wildcards(pattern)) return false;
    Parts wanted = split_extension(pattern);
    if (!wanted.has_extension) return match_part(pattern, name);
    Parts given = split_extension(name);
    // A name without an extension counts as having an empty one, which is why "*.*" matches
    // "README".
    return match_part(wanted.base, given.base) && match_part(wanted.extension, given.extension);
}

bool matches_every_name(std::string_view pattern) {
    Parts wanted = split_extension(pattern);
    if (!wanted.has_extension) return matches_any_text(pattern);
    return matches_any_text(wanted.base) && matches_any_text(wanted.extension);
}

}  // namespace karvelon::dosname
