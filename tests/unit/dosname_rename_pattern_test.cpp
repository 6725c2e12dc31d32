// How "ren" makes a new name from an old one and a pattern.
#include <gtest/gtest.h>

#include "dosname/rename_pattern.h"

namespace karvelon::dosname {
namespace {

TEST(RenamePattern, EachPartTakesItsPatternPart) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* renamed;
    };
    const Case cases[] = {
        {"LEES.TXT", "*.BAK", "LEES.BAK"},
        {"LEES.TXT", "*.*", "LEES.TXT"},
        {"LEES.TXT", "?.*", "L.TXT"},
        {"LEES.TXT", "??ZZ.?X?", "LEZZ.TXT"},
        {"TEST.P01", "*.Q0?", "TEST.Q01"},
        {"LEES.TXT", "*", "LEES"},                       // no extension part in the pattern
        {"LEES", "*.BAK", "LEES.BAK"},                   // none in the name
        {"A.TXT", "????????.*", "A.TXT"},                // "?" past the end takes nothing
        {"archief.tar.gz", "*.zip", "archief.tar.zip"},  // the last "." splits
        {"LEES.TXT", "NIEUW.DOC", "NIEUW.DOC"},
        {"LEES.TXT", "*.", "LEES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " by " + c.pattern);
        EXPECT_EQ(rename_by_pattern(c.name, c.pattern), c.renamed);
    }
}

}  // namespace
}  // namespace karvelon::dosname
