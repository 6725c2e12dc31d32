#include "dosname/dos_name.h"

#include <array>
#include <limits>

#include "dosname/letter_case.h"

namespace karvelon::dosname {

DosPath split_dos_path(std::string_view typed) {
    // C is the one drive and its root the file system's root: "C:\TMP" is
    // "\TMP", "C:X" is X in the current directory.
    if (typed.size() >= 2 && typed[1] == ':' && fold_case(typed[0]) == 'C') typed.remove_prefix(2);
    DosPath path;
    path.absolute = !typed.empty() && typed[0] == '\\';
    path.ends_in_separator = !typed.empty() && typed.back() == '\\';
    std::size_t i = 0;
    while (i < typed.size()) {
        std::size_t end = typed.find('\\', i);
        if (end == std::string_view::npos) end = typed.size();
        if (end > i) path.components.push_back(typed.substr(i, end - i));
        i = end + 1;
    }
    return path;
}

std::string_view typed_directory_prefix(std::string_view typed) {
    std::size_t last = typed.rfind('\\');
    return last == std::string_view::npos ? std::string_view{} : typed.substr(0, last + 1);
}

std::optional<std::string> pick_entry(std::string_view wanted, std::span<const std::string> names) {
    const std::string* folded = nullptr;
    for (const std::string& name : names) {
        if (name == wanted) return name;
        if (equals_ignoring_case(name, wanted) && (folded == nullptr || name < *folded)) {
            folded = &name;
        }
    }
    if (folded == nullptr) return std::nullopt;
    return *folded;
}

namespace {

constexpr bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr std::size_t kMostLetters = 24;

// A lookup of a name that is not there costs about what reading three or
// four entries of a directory does (measured on ext4: 0.6 against 0.2
// microseconds), and ext4 gives an entry about 27 bytes of directory; a
// handful of lookups is cheaper than opening any directory at all.
constexpr std::uint64_t kDirectoryBytesPerVariant = 96;
constexpr std::size_t kAlwaysCheaper = 8;

}  // namespace

std::size_t case_variant_count(std::string_view name) {
    std::size_t letters = 0;
    for (char c : name) letters += is_letter(c) ? 1 : 0;
    if (letters > kMostLetters) return std::numeric_limits<std::size_t>::max();
    return std::size_t{1} << letters;
}

std::string case_variant(std::string_view name, std::size_t index) {
    std::string variant(name);
    std::size_t letters = 0;
    for (char c : name) letters += is_letter(c) ? 1 : 0;
    for (char& c : variant) {
        if (!is_letter(c)) continue;
        --letters;
        bool small = ((index >> letters) & 1U) != 0;
        c = small ? static_cast<char>(c | 0x20) : static_cast<char>(c & ~0x20);
    }
    return variant;
}

bool variants_cost_less(std::string_view name, std::uint64_t directory_size) {
    std::size_t count = case_variant_count(name);
    // Too many to count is never cheaper, also where size_t is narrower than a
    // directory's size (32-bit ARM).
    if (count == std::numeric_limits<std::size_t>::max()) return false;
    return count <= kAlwaysCheaper || count <= directory_size / kDirectoryBytesPerVariant;
}

int program_rank(std::string_view typed, std::string_view entry) {
    if (entry == typed) return 1;
    if (equals_ignoring_case(entry, typed)) return 2;
    constexpr std::array<std::string_view, 3> extensions = {".com", ".exe", ".bat"};
    if (entry.size() != typed.size() + 4 ||
        !equals_ignoring_case(entry.substr(0, typed.size()), typed)) {
        return 0;
    }
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        if (equals_ignoring_case(entry.substr(typed.size()), extensions[i])) {
            return 3 + static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace karvelon::dosname
