#include "interpreter/text.h"

#include <algorithm>

namespace karvelon::interpreter {

bool listing_order(std::string_view a, std::string_view b) {
    auto folded_less = [](char x, char y) {
        return static_cast<unsigned char>(fold_case(x)) < static_cast<unsigned char>(fold_case(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded_less)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded_less)) {
        return false;
    }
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
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

}  // namespace karvelon::interpreter
