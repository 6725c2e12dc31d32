// Finding a DOS name by trying its spellings in another case must pick what
// reading the directory picks, and must try them only where that is cheaper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dosname/dos_name.h"
#include "interpreter/name_list.h"
#include "tests/harness/row_name.h"

namespace karvelon::dosname {
namespace {

std::vector<std::string> all_variants(const std::string& name) {
    std::vector<std::string> variants;
    for (std::size_t i = 0; i < case_variant_count(name); ++i) {
        variants.push_back(case_variant(name, i));
    }
    return variants;
}

TEST(CaseVariants, EverySpellingOnceInByteOrder) {
    struct Case {
        std::string name;
        std::vector<std::string> variants;
    };
    const Case cases[] = {
        {"b", {"B", "b"}},
        {"7.x", {"7.X", "7.x"}},
        {"aB", {"AB", "Ab", "aB", "ab"}},
        {"p1q", {"P1Q", "P1q", "p1Q", "p1q"}},
        {"123", {"123"}},
        {"\xe9t", {"\xe9T", "\xe9t"}},  // only ASCII letters have another case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(all_variants(c.name), c.variants);
    }
    std::vector<std::string> seven = all_variants("7plus.exe");
    EXPECT_EQ(seven.size(), 128u);
    EXPECT_TRUE(std::is_sorted(seven.begin(), seven.end()));
    EXPECT_EQ(std::adjacent_find(seven.begin(), seven.end()), seven.end());
    EXPECT_EQ(case_variant_count(std::string(30, 'a')), std::numeric_limits<std::size_t>::max());
}

// The first variant that a directory holds is the entry that pick_entry and
// a sorted name list choose from the same directory.
TEST(CaseVariants, FirstOneThereIsWhatReadingPicks) {
    struct Case {
        const char* wanted;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"test.p01", {"tEST.P01", "TeSt.P01", "test.p02", "Test.p01"}},
        {"auto7.exe", {"auto7.exE", "AUTO7.exe", "Auto7.EXE"}},
        {"b", {"b2", "b"}},
        {"B", {"b", "a", "c"}},
        {"x.txt", {"y.txt", "X.TX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::optional<std::string> tried;
        for (const std::string& variant : all_variants(c.wanted)) {
            if (std::find(c.names.begin(), c.names.end(), variant) != c.names.end()) {
                tried = variant;
                break;
            }
        }
        EXPECT_EQ(tried, pick_entry(c.wanted, c.names));
        interpreter::NameList list;
        for (const std::string& name : c.names) list.add(name, 0);
        list.sort();
        std::optional<std::string_view> found = list.find_ignoring_case(c.wanted);
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, tried);
    }
}

struct TriedOnlyWhereCheaperThanReadingTheDirectoryCase {
    std::string name;
    std::uint64_t directory_size;
    bool cheaper;
};

const TriedOnlyWhereCheaperThanReadingTheDirectoryCase
    kTriedOnlyWhereCheaperThanReadingTheDirectoryCases[] = {
        {"B", 0, true},               // two lookups beat opening any directory
        {"abc", 4096, true},          // eight
        {"7plus.exe", 4096, false},   // 128 lookups against one block of names
        {"7plus.exe", 274432, true},  // against ten thousand names
        {"abcdefghijklmnop", 274432, false},
        {std::string(30, 'a'), std::numeric_limits<std::uint64_t>::max(), false},
};

// The row in words, as its trace and its name.
std::string what(const TriedOnlyWhereCheaperThanReadingTheDirectoryCase& c) {
    return c.name + " in " + std::to_string(c.directory_size);
}

void PrintTo(const TriedOnlyWhereCheaperThanReadingTheDirectoryCase& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class CaseVariantsCost
    : public testing::TestWithParam<TriedOnlyWhereCheaperThanReadingTheDirectoryCase> {};

TEST_P(CaseVariantsCost, TriedOnlyWhereCheaperThanReadingTheDirectory) {
    const TriedOnlyWhereCheaperThanReadingTheDirectoryCase& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(variants_cost_less(c.name, c.directory_size), c.cheaper);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CaseVariantsCost, testing::ValuesIn(kTriedOnlyWhereCheaperThanReadingTheDirectoryCases),
    [](const testing::TestParamInfo<TriedOnlyWhereCheaperThanReadingTheDirectoryCase>& row) {
        return karvelon::testing_support::row_name_in(
            kTriedOnlyWhereCheaperThanReadingTheDirectoryCases, row.index,
            [](const TriedOnlyWhereCheaperThanReadingTheDirectoryCase& c) { return what(c); });
    });

}  // namespace
}  // namespace karvelon::dosname
