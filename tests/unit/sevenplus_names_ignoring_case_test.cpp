#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sevenplus/set_names.h"

namespace karvelon::sevenplus {
namespace {

// The index gives what the plain search over the same names gives, for the
// names a directory holds beside a set: other cases of the same name, names
// that only begin alike, bytes above ASCII (never folded), and two names
// that differ only in case (a guess, so nothing).
TEST(SevenPlusNamesIgnoringCase, FindsWhatTheSearchOverAllNamesFinds) {
    const std::vector<std::string> names = {"DATA.P01", "DATA.P02",  "data.p021", "a.p01",
                                            "A.P01",    "\xC4.p01",  "\xE4.p01",  "Mixed.7Pl",
                                            "x",        "7plus.exe", "DATA.P0",   ""};
    struct Case {
        const char* name;
        std::string wanted;
        std::optional<std::string> found;
        bool ambiguous;
    };
    const Case cases[] = {
        {"other case", "data.p01", "DATA.P01", false},
        {"same case", "DATA.P02", "DATA.P02", false},
        {"mixed case", "mixed.7pl", "Mixed.7Pl", false},
        {"not there", "data.p03", std::nullopt, false},
        {"a name's start only", "data.p", std::nullopt, false},
        {"shorter name among longer", "data.p0", "DATA.P0", false},
        {"longer name among shorter", "DATA.P021", "data.p021", false},
        {"two that differ in case", "a.P01", std::nullopt, true},
        {"byte above ASCII, upper", "\xC4.P01", "\xC4.p01", false},
        {"byte above ASCII, lower", "\xE4.p01", "\xE4.p01", false},
        {"one character", "X", "x", false},
        {"empty", "", "", false},
    };
    const NamesIgnoringCase index(names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ambiguous = !c.ambiguous;
        EXPECT_EQ(index.find(c.wanted, &ambiguous), c.found);
        EXPECT_EQ(ambiguous, c.ambiguous);
        bool searched_ambiguous = !c.ambiguous;
        EXPECT_EQ(find_ignoring_case(names, c.wanted, &searched_ambiguous), c.found);
        EXPECT_EQ(searched_ambiguous, c.ambiguous);
        EXPECT_EQ(index.find(c.wanted), c.found);
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
