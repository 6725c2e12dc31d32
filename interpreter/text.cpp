/*
 * Compares and converts names byte by byte through fold_case, so that case does not decide their
 * order unless they are otherwise equal.
 */
#include "interpreter/text.h"

#include <algorithm>

namespace karvelon::interpreter {

bool folded_less(std::string_view a, std::string_view b) {
    auto less = [](char x, char y) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        return static_cast<unsigned char>(fold_case(x)) < static_cast<unsigned char>(fold_case(y));
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
}

bool listing_order(std::string_view a, std::string_view b) {
    if (folded_less(a, b)) return true;
    if (folded_less(b, a)) return false;
    // Names equal but for case still need a fixed order: "A" (65) comes before "a" (97).
    return a < b;
}

std::string to_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = fold_case(c);
    return result;
}

std::string to_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Only ASCII letters change, "A" (65) to "a" (97); the bytes of accented letters stay as
        // they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

}  // namespace karvelon::interpreter
