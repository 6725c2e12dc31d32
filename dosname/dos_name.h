#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::dosname {

// A DOS path as typed: "\" separates directories, a leading "\" is the root,
// and a leading "C:" (the one drive) is dropped.
// "/" never reaches here: the argument parser takes it for a switch.
struct DosPath {
    bool absolute = false;
    std::vector<std::string_view> components;
    bool ends_in_separator = false;
};
DosPath split_dos_path(std::string_view typed);

// The part of a typed path before its last component, as typed, separator
// included ("SUB\" for "SUB\*.TXT"); used to show names the way they were asked for.
std::string_view typed_directory_prefix(std::string_view typed);

// Which of a directory's names a typed name means: the exact name if it is
// there, else of the names equal to it without regard to case the first in
// byte order, so that the choice does not depend on the directory's order.
std::optional<std::string> pick_entry(std::string_view wanted, std::span<const std::string> names);

// The spellings of a name that differ from it only in the case of ASCII
// letters, in byte order: capitals before small letters, the leftmost
// letter deciding first. Trying them in turn finds the entry that
// pick_entry would pick, without reading the directory. The count is 2 to
// the number of letters; too many to try (over 2^24) counts as SIZE_MAX.
std::size_t case_variant_count(std::string_view name);
std::string case_variant(std::string_view name, std::size_t index);

// Whether trying the case variants of a name that is not there exactly
// costs less than reading the directory, judged by the directory's size in
// bytes (st_size, which grows with its entries on the usual file systems).
bool variants_cost_less(std::string_view name, std::uint64_t directory_size);

// How well a directory entry fits a typed program name: 0 does not fit;
// lower is better. The exact name wins, then the name in another case, then
// the typed name with ".com", ".exe" or ".bat" added, in that order.
int program_rank(std::string_view typed, std::string_view entry);

}  // namespace karvelon::dosname
