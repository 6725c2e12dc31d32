/*
 * Checks how a typed command line is cut into pieces. split_command_word takes off the command's
 * name and leaves the tail, which parse_arguments sorts into words and switches. The
 * split_at_blanks functions cut a whole line for a program instead and know no switches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosname/command_words.h"

namespace karvelon::dosname {
namespace {

TEST(CommandWord, NameEndsAtBlankSlashDotOrBackslash) {
    struct Case {
        std::string line;
        std::string name;
        std::string tail;
    };
    // Leading blanks go, but the character that ends the name stays at the front of the tail. So
    // "7plus.exe" yields "7plus" and ".exe", and name and tail must be joined again to get the
    // file name.
    const Case cases[] = {
        {"dir/w", "dir", "/w"},
        {"cd..", "cd", ".."},
        {"cd\\", "cd", "\\"},
        {"echo.", "echo", "."},
        {"md TEST", "md", " TEST"},
        {"  copy TEST.p* TEST", "copy", " TEST.p* TEST"},
        {"del TEST.p* ", "del", " TEST.p* "},
        {"\tDIR /W", "DIR", " /W"},
        {"auto7", "auto7", ""},
        {"7plus.exe", "7plus", ".exe"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line: [" + c.line + "]");
        CommandWord word = split_command_word(c.line);
        EXPECT_EQ(word.name, c.name);
        EXPECT_EQ(word.tail, c.tail);
    }
}

TEST(Arguments, SplitsWordsAndSwitchesInAnyCase) {
    struct Case {
        std::string tail;
        std::vector<std::string> words;
        std::vector<std::string> switches;
    };
    // A switch starts at a "/" that opens a word outside quotes, and its letters become capitals.
    // Inside a switch another "/" starts the next one: "/w/p" gives W and P. Quotes may open in
    // the middle of a word, and a backslash before one does not escape it. An empty pair of quotes
    // gives one empty word, while an empty tail gives none.
    const Case cases[] = {
        {"/w", {}, {"W"}},
        {" /W", {}, {"W"}},
        {" /w/p", {}, {"W", "P"}},
        {" TEST.p* TEST", {"TEST.p*", "TEST"}, {}},
        {" TEST.p* ", {"TEST.p*"}, {}},
        // A "/" inside a word is the name's: a typed name never becomes a switch.
        {"  a.txt/y   b ", {"a.txt/y", "b"}, {}},
        {" notes.txt /y", {"notes.txt"}, {"Y"}},
        {" data/y", {"data/y"}, {}},
        {" a/b", {"a/b"}, {}},
        {" ..\\notes.txt /y", {"..\\notes.txt"}, {"Y"}},
        {" 7plus.exe notes.txt/v", {"7plus.exe", "notes.txt/v"}, {}},
        {" *.TXT /w", {"*.TXT"}, {"W"}},
        {"..", {".."}, {}},
        {" \\tmp\\sub", {"\\tmp\\sub"}, {}},
        {" /", {}, {""}},  // a lone "/" is an empty switch, refused later
        {"", {}, {}},
        // Quotes keep a name with spaces in one word, and a quoted word is
        // never a switch.
        {" \"my dir\"", {"my dir"}, {}},
        {" \"Mijn Bestand.zip\" B /y", {"Mijn Bestand.zip", "B"}, {"Y"}},
        {" sub\\\"oud bestand\".txt", {"sub\\oud bestand.txt"}, {}},
        {" \"/w\"", {"/w"}, {}},
        {" \"a/b\"", {"a/b"}, {}},
        {" \"\"", {""}, {}},
        {" \"open einde", {"open einde"}, {}},  // an unclosed quote runs to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tail: [" + c.tail + "]");
        Arguments arguments = parse_arguments(c.tail);
        EXPECT_EQ(arguments.words, c.words);
        EXPECT_EQ(arguments.switches, c.switches);
    }
}

TEST(ProgramArguments, SplitAtRunsOfBlanksAsTyped) {
    // "/X" stays a plain word here, slash and case included, and the double blank makes no empty
    // word.
    EXPECT_EQ(split_at_blanks("pkunzip -d  DATA\t/X "),
              (std::vector<std::string>{"pkunzip", "-d", "DATA", "/X"}));
    EXPECT_TRUE(split_at_blanks("  ").empty());
    EXPECT_EQ(split_at_blanks("pkunzip \"Mijn Bestand.zip\""),
              (std::vector<std::string>{"pkunzip", "Mijn Bestand.zip"}));
    // Here the quotes still hold the blank together but remain in the word, unlike with
    // split_at_blanks.
    EXPECT_EQ(split_at_blanks_as_typed("INSTALL \"C:\\Mijn Spel\" x"),
              (std::vector<std::string>{"INSTALL", "\"C:\\Mijn Spel\"", "x"}));
}

}  // namespace
}  // namespace karvelon::dosname
