/*
 * Turns the switches of a directory listing into options and applies them to its entries.
 * parse_dir_switches fills a DirOptions, dir_shows uses its attribute lists to keep or drop an
 * entry, and sort_entries uses its order string. That string holds one letter per sort key, the
 * first being the strongest, with lower case for a reversed key. Switch letters are compared in
 * upper case, so they must arrive that way.
 */
#include "interpreter/dir_options.h"

#include <algorithm>
#include <string_view>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

constexpr std::string_view kAttributes = "DHRAS";
constexpr std::string_view kOrders = "NESDG";

// The letters after /A or /O, with an optional ":" before them; each may
// have a "-" before it. False when one is not among allowed.
bool parse_letters(std::string_view text, std::string_view allowed, std::string& plain,
                   std::string& negated) {
    if (text.starts_with(':')) text.remove_prefix(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool minus = false;
        // A "-" at the end has no letter to negate, so it stays and fails the test below. "D-H"
        // gives plain D and negated H.
        if (text[i] == '-' && i + 1 < text.size()) {
            minus = true;
            ++i;
        }
        if (allowed.find(text[i]) == std::string_view::npos) return false;
        (minus ? negated : plain).push_back(text[i]);
    }
    return true;
}

bool has(const DirEntry& entry, char attribute) {
    switch (attribute) {
        case 'D':
            return entry.listed.is_directory;
        case 'H':
            return entry.hidden;
        case 'R':
            return entry.read_only;
        case 'A':
            return !entry.listed.is_directory;
        // S, though accepted by the parser, ends here: no entry has it, so /AS shows nothing and
        // /A-S drops nothing.
        default:
            return false;
    }
}

std::string_view extension_of(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // The last dot counts: "a.tar.gz" gives gz, while ".profile" and "readme" give nothing.
    return dot == std::string_view::npos || dot == 0 ? std::string_view{} : name.substr(dot + 1);
}

// -1, 0 or 1 for one order letter.
int compare_by(char key, const DirEntry& a, const DirEntry& b) {
    switch (key) {
        case 'N':
            // listing_order says only whether one name comes first, so it is asked both ways; two
            // times no means equal.
            return dosname::listing_order(a.listed.name, b.listed.name)   ? -1
                   : dosname::listing_order(b.listed.name, a.listed.name) ? 1
                                                                          : 0;
        case 'E': {
            const std::string_view x = extension_of(a.listed.name);
            const std::string_view y = extension_of(b.listed.name);
            return dosname::folded_less(x, y) ? -1 : dosname::folded_less(y, x) ? 1 : 0;
        }
        case 'S':
            return a.listed.size < b.listed.size ? -1 : a.listed.size > b.listed.size ? 1 : 0;
        case 'D':
            return a.modified < b.modified ? -1 : a.modified > b.modified ? 1 : 0;
        case 'G':
            // Directories go before files unless the key is reversed.
            return a.listed.is_directory == b.listed.is_directory ? 0
                   : a.listed.is_directory                        ? -1
                                                                  : 1;
        default:
            return 0;
    }
}

}  // namespace

std::optional<DirOptions> parse_dir_switches(const std::vector<std::string>& switches,
                                             std::string& bad) {
    DirOptions options;
    for (const std::string& name : switches) {
        std::string_view text = name;
        const bool off = text.starts_with('-');
        if (off) text.remove_prefix(1);
        bool known = true;
        if (text == "W") {
            options.wide = !off;
        } else if (text == "P") {
            options.pause = !off;
        } else if (text == "B") {
            options.bare = !off;
        } else if (text == "S") {
            options.subdirs = !off;
        } else if (text == "L") {
            options.lower = !off;
        } else if (!text.empty() && text[0] == 'A') {
            // Each /A starts afresh: after /AD /AH only H is required. A bare /A leaves both lists
            // empty, so hidden entries are shown too.
            options.required.clear();
            options.forbidden.clear();
            options.all_attributes = !off;
            known = off ? text.size() == 1
                        : parse_letters(text.substr(1), kAttributes, options.required,
                                        options.forbidden);
        } else if (!text.empty() && text[0] == 'O') {
            options.order.clear();
            if (!off) {
                std::string plain;
                std::string reversed;
                // Kept in the typed order, each reversed letter in lower case.
                std::string_view letters = text.substr(1);
                if (letters.starts_with(':')) letters.remove_prefix(1);
                // The call serves as a check only; its two separate lists would lose how plain and
                // reversed keys were mixed.
                known = parse_letters(letters, kOrders, plain, reversed);
                for (std::size_t i = 0; known && i < letters.size(); ++i) {
                    if (letters[i] == '-') {
                        // The check above refuses a "-" at the end, so a letter follows here.
                        // "-SN" becomes "sN".
                        options.order.push_back(dosname::to_lower(letters.substr(++i, 1))[0]);
                    } else {
                        options.order.push_back(letters[i]);
                    }
                }
                // /O alone means directories first, then by name.
                if (known && options.order.empty()) options.order = "GN";
            } else {
                known = text.size() == 1;
            }
        } else {
            known = false;
        }
        if (!known) {
            // The first unknown switch ends the parse; bad gets it with any "-" in front, and the
            // options read so far are dropped.
            bad = name;
            return std::nullopt;
        }
    }
    return options;
}

bool dir_shows(const DirOptions& options, const DirEntry& entry) {
    if (!options.all_attributes) return !entry.hidden;
    // An empty list lets the entry pass. /AD-H requires D and forbids H, which leaves the
    // directories that are not hidden.
    return std::ranges::all_of(options.required, [&](char a) { return has(entry, a); }) &&
           std::ranges::none_of(options.forbidden, [&](char a) { return has(entry, a); });
}

void sort_entries(const DirOptions& options, std::vector<DirEntry>& entries) {
    std::ranges::stable_sort(entries, [&options](const DirEntry& a, const DirEntry& b) {
        for (const char letter : options.order) {
            const char key = dosname::fold_case(letter);
            int order = compare_by(key, a, b);
            // For "sN", sizes 10 and 20 compare as -1, turned into 1, so the larger comes first;
            // equal sizes go on to N.
            if (letter != key) order = -order;
            if (order != 0) return order < 0;
        }
        // An empty order string comes straight here, so the listing is then by name.
        return dosname::listing_order(a.listed.name, b.listed.name);
    });
}

}  // namespace karvelon::interpreter
