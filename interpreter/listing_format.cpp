/*
 * Builds the text of directory listings and leaves the writing to the caller. The wide form keeps
 * state: add holds one row back until it is full, so finish must follow the last entry or that row
 * is lost. The long form and the summary keep nothing between calls. Widths are counted in bytes.
 */
#include "interpreter/listing_format.h"

#include <charconv>

namespace karvelon::interpreter {

namespace {

constexpr std::size_t kColumnWidth = 16;
constexpr std::size_t kColumnsPerRow = 5;

std::string decimal(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion always fits and its error code
    // need not be looked at.
    char digits[24];
    auto* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::string two_digits(int value) {
    // Keeps the field two wide whatever comes in: 7 gives "07", 123 gives "23", a negative value
    // "00".
    std::string text = decimal(static_cast<std::uint64_t>(value < 0 ? 0 : value) % 100);
    return text.size() < 2 ? "0" + text : text;
}

void append_right(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

}  // namespace

std::string group_thousands(std::uint64_t value) {
    std::string digits = decimal(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the digits left, this one included, are a multiple of three: in
        // 1234567 before i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back('.');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string format_header(std::string_view directory) {
    std::string header = " Map van ";
    header.append(directory);
    header.append("\n\n");
    return header;
}

void WideListing::end_row(std::string& out) {
    while (!row_.empty() && row_.back() == ' ') row_.pop_back();
    out.append(row_);
    out.push_back('\n');
    row_.clear();
    used_ = 0;
}

void WideListing::add(const ListedEntry& entry, std::string& out) {
    const std::size_t length = entry.name.size() + (entry.is_directory ? 2 : 0);
    // The extra one keeps at least one blank after the name: 15 bytes take one column, 16 take
    // two.
    const std::size_t cells = length / kColumnWidth + 1;
    // An entry wider than a whole row gets one to itself; the test on used_ keeps an empty row
    // from going out before it.
    if (used_ > 0 && used_ + cells > kColumnsPerRow) end_row(out);
    if (entry.is_directory) {
        row_.push_back('[');
        row_.append(entry.name);
        row_.push_back(']');
    } else {
        row_.append(entry.name);
    }
    row_.append(cells * kColumnWidth - length, ' ');
    used_ += cells;
    if (used_ >= kColumnsPerRow) end_row(out);
}

void WideListing::finish(std::string& out) {
    if (used_ > 0) end_row(out);
}

std::string format_wide(std::span<const ListedEntry> entries) {
    std::string out;
    WideListing listing;
    for (const ListedEntry& entry : entries) listing.add(entry, out);
    listing.finish(out);
    return out;
}

void append_long(const ListedEntry& entry, std::string& out) {
    const std::tm& t = entry.modified;
    // tm_mon counts from 0 and tm_year from 1900.
    out.append(two_digits(t.tm_mday) + "-" + two_digits(t.tm_mon + 1) + "-" +
               decimal(static_cast<std::uint64_t>(t.tm_year < -1900 ? 0 : t.tm_year + 1900)) +
               "  " + two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + "  ");
    if (entry.is_directory) {
        // Padded to 14, the width of the size field, so that the names line up.
        out.append("<DIR>         ");
    } else {
        append_right(out, group_thousands(entry.size), 14);
    }
    out.push_back(' ');
    out.append(entry.name);
    out.push_back('\n');
}

std::string format_long(std::span<const ListedEntry> entries) {
    std::string out;
    for (const ListedEntry& entry : entries) append_long(entry, out);
    return out;
}

std::string format_summary(std::size_t files, std::uint64_t bytes, std::uint64_t bytes_free) {
    std::string out;
    append_right(out, decimal(files), 9);
    out.append(" bestand(en)");
    append_right(out, group_thousands(bytes), 15);
    out.append(" bytes\n");
    // 36 is 9 + 12 + 15, the width of the line above up to its byte count, so both numbers end in
    // the same column.
    append_right(out, group_thousands(bytes_free), 36);
    out.append(" bytes vrij\n");
    return out;
}

}  // namespace karvelon::interpreter
