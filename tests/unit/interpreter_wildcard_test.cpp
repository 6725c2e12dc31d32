/*
 * Tests the matching of file names against DOS patterns, and the check whether a text holds a
 * wildcard at all. One table covers case, extensions, hidden names and empty text.
 */
#include "interpreter/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace karvelon::interpreter {
namespace {

TEST(Wildcard, MatchesAsDosDoesWithoutRegardToCase) {
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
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
        {"*", ".hidden", false},  // Linux's hidden names need a pattern that starts with "."
        {"*.*", ".hidden", false},
        {".h*", ".hidden", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        // The brackets make an empty pattern or name visible in a failure message.
        SCOPED_TRACE("pattern [" + c.pattern + "] name [" + c.name + "]");
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches);
    }
}

TEST(Wildcard, OnlyStarAndQuestionMarkAreWildcards) {
    EXPECT_TRUE(has_wildcards("TEST.p*"));
    EXPECT_TRUE(has_wildcards("a?"));
    EXPECT_FALSE(has_wildcards("TEST.P01"));
    // Square brackets are plain characters here, unlike in the patterns of a Unix shell.
    EXPECT_FALSE(has_wildcards("[a]"));
}

}  // namespace
}  // namespace karvelon::interpreter
