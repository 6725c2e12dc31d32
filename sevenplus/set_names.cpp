/*
 * Works on file names alone: it builds the extension of a part, looks names up whatever their
 * case, and takes the bases of sets and corrections out of a list or an argument. bases_with does
 * the listing for both kinds, which differ only in the extensions they let through. Lookups
 * compare folded names but hand back the spelling found in the list.
 */
#include "sevenplus/set_names.h"

#include <algorithm>

#include "dosname/letter_case.h"
#include "sevenplus/words.h"

namespace karvelon::sevenplus {

namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// ".pNN" with NN two hex digits, or ".7pl", any case.
bool is_part_extension(std::string_view ext) {
    std::string lower = dosname::to_lower(ext);
    return lower == ".7pl" || (lower.size() == 4 && lower[1] == 'p' && is_hex_digit(lower[2]) &&
                               is_hex_digit(lower[3]));
}

template <class Wanted>
std::vector<std::string> bases_with(const std::vector<std::string>& names, Wanted wanted) {
    std::vector<std::string> bases;
    for (const auto& name : names) {
        // A name of four characters or fewer would leave an empty base.
        if (name.size() <= 4) continue;
        std::string ext = dosname::to_lower(std::string_view(name).substr(name.size() - 4));
        if (!wanted(ext)) continue;
        std::string base = name.substr(0, name.size() - 4);
        // Of bases that differ only in case, the first in the list keeps its spelling and the
        // later ones are dropped.
        bool known = std::any_of(bases.begin(), bases.end(), [&](const std::string& b) {
            return dosname::equals_ignoring_case(b, base);
        });
        if (!known) bases.push_back(base);
    }
    std::sort(bases.begin(), bases.end());
    return bases;
}

}  // namespace

std::string part_extension(unsigned part, unsigned parts) {
    // The size of the set decides, not the part number: part 1 of 1 is ".7pl", part 1 of 3 is
    // ".p01" and part 10 of 12 is ".p0a".
    if (parts == 1) return ".7pl";
    return ".p" + dosname::to_lower(hex(part, 2));
}

std::optional<std::string> find_ignoring_case(const std::vector<std::string>& names,
                                              std::string_view wanted, bool* ambiguous) {
    std::optional<std::string> found;
    // Cleared first, so that a value left from an earlier call does not survive.
    if (ambiguous) *ambiguous = false;
    for (const auto& name : names) {
        if (!dosname::equals_ignoring_case(name, wanted)) continue;
        // A second match settles it: no later name could make the choice certain again, so the
        // search stops.
        if (found) {
            if (ambiguous) *ambiguous = true;
            return std::nullopt;
        }
        found = name;
    }
    return found;
}

// Sorting by the folded name puts names that differ only in case side by side, and find relies on
// this to count them as one range.
NamesIgnoringCase::NamesIgnoringCase(const std::vector<std::string>& names) {
    folded_.reserve(names.size());
    for (const auto& name : names) folded_.emplace_back(dosname::to_lower(name), name);
    std::sort(folded_.begin(), folded_.end());
}

std::optional<std::string> NamesIgnoringCase::find(std::string_view wanted, bool* ambiguous) const {
    // Entries against the key in either order, as equal_range asks.
    struct ByFolded {
        bool operator()(const std::pair<std::string, std::string>& entry,
                        std::string_view key) const {
            return entry.first < key;
        }
        bool operator()(std::string_view key,
                        const std::pair<std::string, std::string>& entry) const {
            return key < entry.first;
        }
    };
    const std::string lower = dosname::to_lower(wanted);
    const auto [first, last] =
        std::equal_range(folded_.begin(), folded_.end(), std::string_view(lower), ByFolded{});
    // The length of the range is the number of matches. "A.P01" and "a.p01" both fold to "a.p01",
    // so the range holds two: ambiguous is set and no name is returned.
    if (ambiguous) *ambiguous = last - first > 1;
    if (last - first != 1) return std::nullopt;
    return first->second;
}

std::vector<std::string> set_bases(const std::vector<std::string>& names) {
    // Any part names its set, so that a set without its first part is told
    // what it lacks like a set without any other; the first part's spelling
    // of the name comes first.
    auto bases =
        bases_with(names, [](const std::string& ext) { return ext == ".p01" || ext == ".7pl"; });
    // This pass meets the first parts again, but their bases are known by now. "Foo.P02" beside
    // "FOO.P01" adds nothing, and "FOO" stays.
    for (auto& base :
         bases_with(names, [](const std::string& ext) { return is_part_extension(ext); })) {
        bool known = std::any_of(bases.begin(), bases.end(), [&](const std::string& b) {
            return dosname::equals_ignoring_case(b, base);
        });
        if (!known) bases.push_back(std::move(base));
    }
    // The second pass appends at the end, so the order has to be made anew.
    std::sort(bases.begin(), bases.end());
    return bases;
}

std::vector<std::string> correction_bases(const std::vector<std::string>& names) {
    return bases_with(names, [](const std::string& ext) { return ext == ".cor"; });
}

Request classify_argument(std::string_view argument) {
    Request request;
    request.base = std::string(argument);
    auto dot = argument.rfind('.');
    // "NAME.P01" has 8 characters and its dot at 4, which leaves the 4 wanted. Anything else, a
    // leading dot included, is taken whole as the base of a set.
    if (dot == std::string_view::npos || argument.size() - dot != 4 || dot == 0) return request;
    std::string_view ext = argument.substr(dot);
    bool correction = dosname::to_lower(ext) == ".cor";
    if (!correction && !is_part_extension(ext)) return request;
    request.kind = correction ? Request::Kind::correction : Request::Kind::set;
    request.base = std::string(argument.substr(0, dot));
    // One upper-case letter is enough: ".P0a" counts as upper case, ".p01" does not.
    request.upper_case = dosname::to_lower(ext) != ext;
    return request;
}

std::string own_extension(std::string_view lower, bool upper_case) {
    return upper_case ? dosname::to_upper(lower) : std::string(lower);
}

}  // namespace karvelon::sevenplus
