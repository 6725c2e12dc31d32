// File names of a set: NAME.7PL for a set of one part, else NAME.P01 up to
// NAME.PFF in hex. Sets arrive in any case (DOS-era senders use upper case),
// so names are matched ignoring case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace karvelon::sevenplus {

// ".p01" ... ".pff" (lower case), or ".7pl" for a set of one part.
std::string part_extension(unsigned part, unsigned parts);

// The one name among names that equals wanted ignoring case. Two names that
// differ only in case make the choice a guess, so they give nullopt too,
// with ambiguous set.
std::optional<std::string> find_ignoring_case(const std::vector<std::string>& names,
                                              std::string_view wanted, bool* ambiguous = nullptr);

// The same lookups made many times over one list of names (each part of a
// set is looked for), each in logarithmic time whatever the list's length.
class NamesIgnoringCase {
  public:
    explicit NamesIgnoringCase(const std::vector<std::string>& names);
    // As find_ignoring_case(names, wanted, ambiguous).
    std::optional<std::string> find(std::string_view wanted, bool* ambiguous = nullptr) const;

  private:
    std::vector<std::pair<std::string, std::string>> folded_;  // (lower case, name), sorted
};

// The bases of the sets with any part among names, each once, sorted.
std::vector<std::string> set_bases(const std::vector<std::string>& names);

// The bases of the correction files (NAME.COR) among names, sorted.
std::vector<std::string> correction_bases(const std::vector<std::string>& names);

struct Request {
    enum class Kind { set, correction } kind = Kind::set;
    std::string base;         // the name without the extension
    bool upper_case = false;  // the extension was given in upper case
};

// What a command-line argument asks for: "NAME", "NAME.P01", "NAME.7PL" or
// "NAME.COR".
Request classify_argument(std::string_view argument);

// Extension for the files auto7 writes beside a set, in the set's case.
std::string own_extension(std::string_view lower, bool upper_case);

}  // namespace karvelon::sevenplus
