/*
 * Checks how names typed the DOS way are taken apart and matched with directory entries.
 * split_dos_path yields the components of a path, pick_entry chooses the entry that a name means,
 * and program_rank grades an entry as the program that a command names. listing_order is the order
 * for showing names. Letter case gives way in the matching, but it still decides between entries
 * that differ in nothing else.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "dosname/dos_name.h"
#include "dosname/letter_case.h"
#include "tests/harness/row_name.h"

namespace karvelon::dosname {
namespace {

TEST(DosPath, BackslashSeparatesAndLeadsToTheRoot) {
    struct Case {
        std::string typed;
        bool absolute;
        std::vector<std::string> components;
        bool ends_in_separator;
    };
    // A doubled backslash makes no empty component, and a trailing one shows in the flag alone. A
    // lone backslash is therefore absolute, has no components and ends in a separator.
    const Case cases[] = {
        {"TEST", false, {"TEST"}, false},
        {"..", false, {".."}, false},
        {"\\", true, {}, true},
        {"\\tmp\\SUB", true, {"tmp", "SUB"}, false},
        {"sub\\\\x\\", false, {"sub", "x"}, true},
        {"..\\..", false, {"..", ".."}, false},
        {"", false, {}, false},
        // C is the one drive: its root is the root, and "C:" alone is here.
        {"C:\\TMP", true, {"TMP"}, false},
        {"c:\\", true, {}, true},
        {"C:LEES.TXT", false, {"LEES.TXT"}, false},
        {"C:", false, {}, false},
        {"D:\\X", false, {"D:", "X"}, false},  // refused by the interpreter before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed: [" + c.typed + "]");
        DosPath path = split_dos_path(c.typed);
        EXPECT_EQ(path.absolute, c.absolute);
        EXPECT_EQ(std::vector<std::string>(path.components.begin(), path.components.end()),
                  c.components);
        EXPECT_EQ(path.ends_in_separator, c.ends_in_separator);
    }
    // The prefix keeps its backslash, so an entry's name can be put directly behind it.
    EXPECT_EQ(typed_directory_prefix("sub\\*.txt"), "sub\\");
    EXPECT_EQ(typed_directory_prefix("*.txt"), "");
}

TEST(PickEntry, ExactNameFirstThenAnyCaseInByteOrder) {
    const std::vector<std::string> names = {"test.p01", "TEST.P01", "Test.P01", "other"};
    // The exact name wins although "TEST.P01" comes earlier in byte order.
    EXPECT_EQ(pick_entry("test.p01", names), "test.p01");
    EXPECT_EQ(pick_entry("TeSt.P01", names), "TEST.P01");  // "TEST" < "Test" < "test" in bytes
    EXPECT_EQ(pick_entry("OTHER", names), "other");
    EXPECT_EQ(pick_entry("missing", names), std::nullopt);
    const std::vector<std::string> reversed(names.rbegin(), names.rend());
    EXPECT_EQ(pick_entry("TeSt.P01", reversed), "TEST.P01");  // not the directory's order
}

struct ExactThenCaseThenComExeBatCase {
    std::string typed;
    std::string entry;
    int rank;
};

// Rank 1 is the exact name, 2 the same name in another case, and 3, 4 and 5 the name with .com,
// .exe or .bat added, in any case; 0 is no match. An extension is added to the typed name but not
// taken off it, so "auto7.exe" does not find "auto7".
const ExactThenCaseThenComExeBatCase kExactThenCaseThenComExeBatCases[] = {
    {"auto7", "auto7", 1},     {"auto7", "AUTO7", 2},      {"auto7", "auto7.com", 3},
    {"auto7", "AUTO7.EXE", 4}, {"auto7", "Auto7.Bat", 5},  {"7plus.exe", "7PLUS.EXE", 2},
    {"auto7", "auto7.txt", 0}, {"auto7", "auto7x.exe", 0}, {"auto7", "auto", 0},
    {"auto7.exe", "auto7", 0},
};

// The row in words, as its trace and its name.
std::string what(const ExactThenCaseThenComExeBatCase& c) {
    // The typed name repeats over the rows, so it takes the entry as well to tell them apart.
    return c.typed + " / " + c.entry;
}

void PrintTo(const ExactThenCaseThenComExeBatCase& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class ProgramRank : public testing::TestWithParam<ExactThenCaseThenComExeBatCase> {};

TEST_P(ProgramRank, ExactThenCaseThenComExeBat) {
    const ExactThenCaseThenComExeBatCase& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(program_rank(c.typed, c.entry), c.rank);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramRank, testing::ValuesIn(kExactThenCaseThenComExeBatCases),
                         [](const testing::TestParamInfo<ExactThenCaseThenComExeBatCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kExactThenCaseThenComExeBatCases, row.index,
                                 [](const ExactThenCaseThenComExeBatCase& c) { return what(c); });
                         });

TEST(ListingOrder, IgnoresCaseThenBreaksTiesByBytes) {
    std::vector<std::string> names = {"b", "A", "a", "C", "B.TXT"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return listing_order(x, y); });
    // "b" precedes "B.TXT" because, with case ignored, it is the start of the longer name.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "B.TXT", "C"}));
}

TEST(ListingOrder, PairsCompareByFoldedLettersThenByTheFirstDifferingByte) {
    struct Case {
        std::string a;
        std::string b;
        bool before;
    };
    // Letters fold to capitals: 'a' counts as 0x41 and so precedes '_' (0x5F), which lower case
    // (0x61) would not. Bytes compare as unsigned, or "\xe9" would be negative and come before
    // "z". For "aBc" and "abC" the folded names tie, and the second byte decides: 'B' is below
    // 'b', whatever follows.
    const Case cases[] = {
        {"a", "B", true},
        {"B", "a", false},
        {"A", "a", true},
        {"a", "A", false},
        {"x", "x", false},
        {"a", "ab", true},
        {"AB", "a", false},
        {"Ab", "aB", true},
        {"aB", "Ab", false},
        {"aBc", "abC", true},
        {"abC", "aBc", false},
        {"_", "a", false},
        {"a", "_", true},
        {"[", "z", false},
        {"\xe9", "z", false},
        {"F09999.p01", "f10000.P01", true},
        {"f1.p01", "F1.P01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(listing_order(c.a, c.b), c.before);
    }
}

}  // namespace
}  // namespace karvelon::dosname
