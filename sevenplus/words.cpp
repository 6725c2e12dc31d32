/*
 * Cuts a line into words, reads a word as a bounded number, and writes numbers as hex. The two
 * readers differ only in the base they pass to one shared parser.
 */
#include "sevenplus/words.h"

#include <algorithm>
#include <charconv>

namespace karvelon::sevenplus {

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the text, so no empty word is added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

namespace {

std::optional<std::uint64_t> parse_in_base(std::string_view word, int base, std::uint64_t limit) {
    std::uint64_t value = 0;
    const char* const end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, value, base);
    // Parsing stops at the first foreign character, so "12x" fails on ptr, as does "0x1F" in base
    // 16; overflow fails on ec.
    if (read.ec != std::errc() || read.ptr != end || value > limit) return std::nullopt;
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
    // Runs at least once, so zero gives "0".
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // A longer number is never cut: 0x1A3 at width 2 stays "1A3".
    if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), '0');
    return out;
}

}  // namespace karvelon::sevenplus
