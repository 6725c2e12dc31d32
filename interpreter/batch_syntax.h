#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// "if [not] exist name command", "if [not] errorlevel n command" and
// "if [not] a==b command", split but not yet tested. A word may be quoted
// ("my dir"), its quotes kept, so that "%1"=="" compares as DOS does.
struct Condition {
    enum class Kind { exist, errorlevel, equal };
    Kind kind = Kind::equal;
    bool negated = false;
    std::string first;   // the name, the level or the left side
    std::string second;  // the right side of "=="
    std::string_view command;
};
std::optional<Condition> parse_condition(std::string_view tail);

// "for %x in (set) do command": the variable's letter, the set's words and
// the command in which %x stands for each of them.
struct ForLoop {
    char variable = 0;
    std::vector<std::string> set;
    std::string_view command;
};
std::optional<ForLoop> parse_for(std::string_view tail);

// The command with each "%x" replaced by value.
std::string substitute(std::string_view command, char variable, std::string_view value);

// True when the level (a whole number) is at most errorlevel; a level that
// is no number never holds.
bool errorlevel_reaches(std::string_view level, int errorlevel);

}  // namespace karvelon::interpreter
