/*
 * Writes and reads the binary index of the lines a file still lacks. Writer and parser must keep
 * the same field order, since the fields carry no tags. The writer folds the line numbers into
 * half-open ranges and the parser expands them again, refusing input that is cut short, has bytes
 * left over or contradicts itself.
 */
#include "sevenplus/kept_index.h"

#include <algorithm>

#include "sevenplus/header_line.h"

namespace karvelon::sevenplus {

namespace {

constexpr std::string_view kMagic = "7PLUS-index\n";
// Stands where the begin of a range would; a real begin stays below 130560, the most lines a set
// can have.
constexpr std::uint32_t kEnd = 0xFFFFFFFF;

// Lowest byte first, so 162 in two bytes is A2 00. Bits above the given width are dropped.
void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Takes fields off the front of the remaining bytes. A read that fails consumes nothing, so the
// parser can make several reads in a row and test the results together.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::string> text_line() {
        auto end = rest_.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string line(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        return line;
    }
    std::optional<std::uint32_t> number(int bytes) {
        if (rest_.size() < static_cast<std::size_t>(bytes)) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = bytes; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(rest_[static_cast<std::size_t>(i)]);
        rest_.remove_prefix(static_cast<std::size_t>(bytes));
        return value;
    }
    bool at_end() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

}  // namespace

std::string format_kept_index(const KeptIndex& index) {
    std::string out(kMagic);
    out += index.short_name + "\n" + index.long_name + "\n";
    put(out, index.dos_time, 4);
    put(out, index.lines_per_part, 2);
    put(out, static_cast<std::uint32_t>(index.missing.size()), 4);
    for (std::size_t i = 0; i < index.missing.size();) {
        std::size_t j = i + 1;
        while (j < index.missing.size() && index.missing[j] == index.missing[j - 1] + 1) ++j;
        put(out, index.missing[i], 4);
        put(out, index.missing[j - 1] + 1, 4);
        i = j;
    }
    put(out, kEnd, 4);
    put(out, index.size, 4);
    return out;
}

std::optional<KeptIndex> parse_kept_index(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) return std::nullopt;
    Reader in(bytes.substr(kMagic.size()));
    KeptIndex index;
    auto short_name = in.text_line();
    auto long_name = in.text_line();
    auto time = in.number(4);
    auto lines_per_part = in.number(2);
    auto count = in.number(4);
    if (!short_name || !long_name || !time || !lines_per_part || !count || *lines_per_part == 0 ||
        *lines_per_part > kMaxLinesPerPart)
        return std::nullopt;
    index.short_name = *short_name;
    index.long_name = *long_name;
    index.dos_time = *time;
    index.lines_per_part = *lines_per_part;
    // No more lines than a set can have: a bad index must not make us
    // allocate without bound.
    constexpr std::uint32_t kMaxLines = kMaxParts * kMaxLinesPerPart;
    for (;;) {
        auto begin = in.number(4);
        if (!begin) return std::nullopt;
        if (*begin == kEnd) break;
        auto end = in.number(4);
        // One past the highest line so far: after [3, 6) a begin of 5 is refused and 6 is taken.
        // With the limit on the end, this bounds how far the list can grow.
        std::uint32_t last = index.missing.empty() ? 0 : index.missing.back() + 1;
        if (!end || *end <= *begin || *begin < last || *end > kMaxLines) return std::nullopt;
        for (std::uint32_t n = *begin; n < *end; ++n) index.missing.push_back(n);
    }
    auto size = in.number(4);
    if (!size || !in.at_end() || index.missing.size() != *count) return std::nullopt;
    index.size = *size;
    // The size comes last in the layout, so the line numbers can be held against it only now. A
    // size of 30000 gives 484 lines, and the highest missing number may be 483.
    const auto total = static_cast<std::uint32_t>((index.size + kBytesPerLine - 1) / kBytesPerLine);
    if (index.size == 0 || index.size > kMaxLines * kBytesPerLine ||
        (!index.missing.empty() && index.missing.back() >= total))
        return std::nullopt;
    return index;
}

}  // namespace karvelon::sevenplus
