#pragma once

#include <string>
#include <string_view>

namespace karvelon::dosname {

// DOS names compare without regard to case; only ASCII letters fold, so
// other bytes of a Linux name stay as they are.
constexpr char fold_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_case(a[i]) != fold_case(b[i])) return false;
    }
    return true;
}

// Orders names without regard to case: equal names in another case are
// neither before nor after each other.
bool folded_less(std::string_view a, std::string_view b);

// Orders names as a listing shows them: case-insensitively, ties by bytes.
bool listing_order(std::string_view a, std::string_view b);

std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

}  // namespace karvelon::dosname
