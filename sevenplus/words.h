// Small readers for the fixed words of header, footer and report lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::sevenplus {

// Blank-separated words (spaces and tabs).
std::vector<std::string_view> split_words(std::string_view text);

// The whole word as a number; nullopt for an empty word, another character,
// or a value above limit.
std::optional<std::uint64_t> parse_decimal(std::string_view word, std::uint64_t limit);
std::optional<std::uint64_t> parse_hex(std::string_view word, std::uint64_t limit);

// Upper-case hex, zero-padded to width.
std::string hex(std::uint64_t value, int width);

}  // namespace karvelon::sevenplus
