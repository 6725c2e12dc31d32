/*
 * Orders names and converts them by ASCII letter case. Both orders compare folded letters as
 * unsigned bytes, which puts bytes above 127 after ASCII whether or not char is signed.
 */
#include "dosname/letter_case.h"

#include <algorithm>

namespace karvelon::dosname {

bool folded_less(std::string_view a, std::string_view b) {
    auto less = [](char x, char y) {
        return static_cast<unsigned char>(fold_case(x)) < static_cast<unsigned char>(fold_case(y));
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
}

bool listing_order(std::string_view a, std::string_view b) {
    // One pass: the first letter that differs when folded decides; names
    // equal when folded go by their first differing byte.
    const std::size_t common = std::min(a.size(), b.size());
    int by_bytes = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        const auto folded_x = static_cast<unsigned char>(fold_case(a[i]));
        const auto folded_y = static_cast<unsigned char>(fold_case(b[i]));
        if (folded_x != folded_y) return folded_x < folded_y;
        // Only the first difference in case is kept, and it counts only when the names are equal
        // throughout once folded: "a" precedes "AB" by length, while "A.TXT" precedes "a.txt" by
        // this byte.
        if (by_bytes == 0) by_bytes = x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return by_bytes < 0;
}

std::string to_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = fold_case(c);
    return result;
}

std::string to_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

}  // namespace karvelon::dosname
