/*
 * Pins the DOS rules for wildcards through three functions that have to agree with each other.
 * wildcard_match decides for one pattern and one name, matches_every_name says from the pattern
 * alone that no ordinary name can fail, and has_wildcards tells a pattern from a plain name. The
 * second is also held against the first, by running the patterns it accepts over a list of sample
 * names.
 */
#include <gtest/gtest.h>

#include <string>

#include "dosname/wildcard.h"

namespace karvelon::dosname {
namespace {

TEST(Wildcard, MatchesAsDosDoesWithoutRegardToCase) {
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    // A name without a dot still matches "*.*", while "*." takes only names without an extension.
    // A leading dot hides a name from any pattern with a wildcard, even ".h*", so only the full
    // name finds it.
    const Case cases[] = {
        {"TEST.p*", "TEST.P01", true},
        {"TEST.p*", "test.p01", true},
        {"TEST.p*", "TEST.7PL", false},
        {"TEST.p*", "TEST", false},
        {"TEST.p*", "TESTX.P01", false},
        {"test.7pl", "TEST.7PL", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*.*", "archive.tar.gz", true},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"*", "a.txt", true},
        {"*", "README", true},
        {"*.txt", "notes.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.tar.gz", "x.tar.gz", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"TEST.P??", "TEST.P01", true},
        {"TEST.P??", "TEST.P1", true},  // "?" may match nothing at the end of a part
        {"TEST.P??", "TEST.P", true},
        {"TEST.P??", "TEST.P123", false},
        {"a?c", "ac", false},  // but not in the middle
        {"a*c", "abbbc", true},
        {"a*c", "abbbd", false},
        {"*b*", "abc", true},
        {"FILE", "file", true},
        {"FILE", "file2", false},
        {"*", ".hidden", false},  // hidden names match no wildcard pattern
        {"*.*", ".hidden", false},
        {".h*", ".hidden", false},
        {".p*", ".profile", false},
        {"?profile", ".profile", false},
        {".hidden", ".HIDDEN", true},  // but named, they are found

        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        // The brackets keep an empty pattern or name visible in the trace.
        SCOPED_TRACE("pattern [" + c.pattern + "] name [" + c.name + "]");
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches);
    }
}

TEST(Wildcard, PatternsThatMatchEveryName) {
    struct Case {
        std::string pattern;
        bool every;
    };
    // "*." is no such pattern because it refuses "a.txt", and "?" because it limits the length. A
    // true answer does not cover hidden names: "*" is true here, though it does not match
    // ".hidden".
    const Case cases[] = {
        {"*", true},     {"*.*", true},   {"**", true},     {"?*", true},
        {"*?.*?", true}, {"*.", false},   {"?", false},     {"???????????", false},
        {"*.p*", false}, {"a*", false},   {".*", false},    {"", false},
        {"*.?", false},  {"TEST", false}, {"*.*.*", false}, {"*a", false},
    };
    // Chosen to differ in shape: no dot, several dots, a dot at the end, and parts longer than 8
    // and 3 characters.
    const char* names[] = {
        "a", "README", "x.txt", "archive.tar.gz", "TEST.P01", "a.", "LONGNAME.EXTENSION"};
    for (const Case& c : cases) {
        SCOPED_TRACE("pattern [" + c.pattern + "]");
        EXPECT_EQ(matches_every_name(c.pattern), c.every);
        // What it says holds for the names at hand.
        if (c.every) {
            for (const char* name : names) EXPECT_TRUE(wildcard_match(c.pattern, name)) << name;
        }
    }
}

// Square brackets are ordinary characters here, unlike in a shell's patterns.
TEST(Wildcard, OnlyStarAndQuestionMarkAreWildcards) {
    EXPECT_TRUE(has_wildcards("TEST.p*"));
    EXPECT_TRUE(has_wildcards("a?"));
    EXPECT_FALSE(has_wildcards("TEST.P01"));
    EXPECT_FALSE(has_wildcards("[a]"));
}

}  // namespace
}  // namespace karvelon::dosname
