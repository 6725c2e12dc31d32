/*
 * Splits text into words, reads and writes numbers, and handles ASCII case. The parsers return
 * nothing instead of a partial value, so a caller can tell a malformed word from a 0. Case changes
 * touch ASCII letters only, whatever the locale, and leave the bytes of UTF-8 characters alone.
 */
#include "companions/auto7/words.h"

#include <algorithm>

namespace karvelon::sevenplus {

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of text leave start at its end, and no empty word is added. The words
        // are views into text, which must outlive them.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::uint64_t> parse_in_base(std::string_view word, unsigned base,
                                           std::uint64_t limit) {
    if (word.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : word) {
        int d = hex_digit(c);
        if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
        value = value * base + static_cast<unsigned>(d);
        // Checking after each digit keeps value from wrapping, as long as limit * base + base - 1
        // fits in 64 bits. In base 16 with limit 255, "FF" passes and "100" fails at 256.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view word, std::uint64_t limit) {
    return parse_in_base(word, 10, limit);
}

std::optional<std::uint64_t> parse_hex(std::string_view word, std::uint64_t limit) {
    return parse_in_base(word, 16, limit);
}

std::string hex(std::uint64_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs once for 0 too, giving "0". width is a minimum: hex(10, 3) is "00A", but a
    // longer number keeps its digits.
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), '0');
    return out;
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // Without copies: every part of a set is looked for among all the names.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Given both ends, std::equal returns false for different lengths instead of reading past the
    // shorter name.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace karvelon::sevenplus
