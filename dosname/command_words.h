#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvelon::dosname {

// The blanks between the words of a command line.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The text after its leading blanks.
std::string_view skip_blanks(std::string_view text);

// A line split into the name of an internal command and what follows it.
// The name ends at a blank, "/", ".", "\" or the end of the line, so that
// "dir/w", "cd.." and "cd\" name their commands.
struct CommandWord {
    std::string_view name;
    std::string_view tail;
};
CommandWord split_command_word(std::string_view line);

// The words and switches of an internal command's tail. Words are separated
// by blanks, except inside "..." (a quoted word loses its quotes and is
// never a switch); a word that begins with "/" holds switches, one after
// each "/" ("/w", "/w/p", and "/y" glued to the command word: "copy/y"). A
// "/" later in a word belongs to the name ("a.txt/y", "a/b"), so that a
// typed name can never turn into a switch; no DOS name holds one, and
// commands refuse it. Switches are kept upper case and without their "/".
struct Arguments {
    std::vector<std::string> words;
    std::vector<std::string> switches;
};
Arguments parse_arguments(std::string_view tail);

// Whether a word of a command holds a "/" that is part of a name.
bool has_slash_in_name(std::string_view word);

// A program's arguments: the rest of the line split at blanks, except
// inside "...", which keeps a name with spaces in one word; the quotes go.
std::vector<std::string> split_at_blanks(std::string_view text);
// The same with the quotes kept, as a batch file's %1 shows them.
std::vector<std::string> split_at_blanks_as_typed(std::string_view text);

}  // namespace karvelon::dosname
