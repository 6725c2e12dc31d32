// How "ren" makes a new name from an old one and a pattern.
#include <gtest/gtest.h>

#include <ostream>

#include "dosname/rename_pattern.h"
#include "tests/harness/row_name.h"

namespace karvelon::dosname {
namespace {

struct Case {
    const char* name;
    const char* pattern;
    const char* renamed;
};

const Case kCases[] = {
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

// The row in words, as its trace and its name.
std::string what(const Case& c) {
    return std::string(c.name) + " by " + c.pattern;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class RenamePattern : public testing::TestWithParam<Case> {};

TEST_P(RenamePattern, EachPartTakesItsPatternPart) {
    const Case& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(rename_by_pattern(c.name, c.pattern), c.renamed);
}

INSTANTIATE_TEST_SUITE_P(Rows, RenamePattern, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return what(c); });
                         });

}  // namespace
}  // namespace karvelon::dosname
