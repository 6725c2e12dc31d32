/*
 * Checks how names are handled on both sides of the decoder: which file name is written for a name
 * the sender chose, and which sets a directory or a command argument refers to. Names from the
 * sender are cut to one plain name, with the header name and then a fixed name as fallbacks. Names
 * on disk are grouped by base name and extension without regard to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sevenplus/file_name.h"
#include "sevenplus/set_names.h"

namespace karvelon::sevenplus {
namespace {

// Only what follows the last slash or backslash counts; dots, dashes and blanks are then dropped
// from the front and blanks from the end. Dots inside a name stay, and each control character
// becomes an underscore.
TEST(SevenPlusFileName, SenderNamesBecomeOnePlainName) {
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"KarvelonTestFile-With.Long_MixedCase.Name.txt",
         "KarvelonTestFile-With.Long_MixedCase.Name.txt"},
        {"../../x", "x"},
        {"/etc/x", "x"},
        {"..\\..\\win.ini", "win.ini"},
        {"dir/", ""},
        {"..", ""},
        {"...", ""},
        {".bashrc", "bashrc"},
        {"-rf", "rf"},
        {"- .-x", "x"},
        {"a\nb\x7F"
         "c\x01",
         "a_b_c_"},
        {"name with blank ", "name with blank"},
        {"x..y", "x..y"},
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitise_file_name(c.name), c.expected);
    }
}

TEST(SevenPlusFileName, OutputNameFallsBackToTheHeaderName) {
    EXPECT_EQ(output_file_name("Report.Final.txt", "REPORT.TXT"), "Report.Final.txt");
    EXPECT_EQ(output_file_name("", "REPORT.TXT"), "report.txt");
    // After the last slash only ".." is left, which cleans to nothing, so the header name is used
    // in lower case. When that is empty as well, the fixed name below takes over.
    EXPECT_EQ(output_file_name("../..", "REPORT.TXT"), "report.txt");
    EXPECT_EQ(output_file_name("", "../.."), "auto7.uit");
}

TEST(SevenPlusSetNames, PartExtensionsAreHex) {
    EXPECT_EQ(part_extension(1, 1), ".7pl");
    EXPECT_EQ(part_extension(1, 3), ".p01");
    EXPECT_EQ(part_extension(10, 20), ".p0a");
    EXPECT_EQ(part_extension(16, 20), ".p10");
    EXPECT_EQ(part_extension(255, 255), ".pff");
}

TEST(SevenPlusSetNames, FindsSetsInAnyCase) {
    std::vector<std::string> names = {"DATA.P01",  "DATA.P02", "hello.7pl", "7plus.exe",
                                      "notes.txt", "x.p02",    "Mixed.P01", "archive.cor"};
    // x.p02 is a set that lacks its first part, which decoding then names.
    EXPECT_EQ(set_bases(names), (std::vector<std::string>{"DATA", "Mixed", "hello", "x"}));
    EXPECT_EQ(correction_bases(names), (std::vector<std::string>{"archive"}));
    EXPECT_EQ(find_ignoring_case(names, "data.p02"), "DATA.P02");
    EXPECT_EQ(find_ignoring_case(names, "data.p03"), std::nullopt);
    bool ambiguous = false;
    EXPECT_EQ(find_ignoring_case({"a.p01", "A.P01"}, "a.p01", &ambiguous), std::nullopt);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(set_bases({"a.p01", "A.P01"}).size(), 1u);
}

TEST(SevenPlusSetNames, ClassifiesTheArgument) {
    using Kind = Request::Kind;
    // An extension is cut off only if it is a real one with a name before it: "pxy" is not hex and
    // ".p01" has no base, so both stay whole. DATA without an extension does not count as upper
    // case.
    struct Case {
        std::string argument;
        Kind kind;
        std::string base;
        bool upper;
    } cases[] = {
        {"DATA", Kind::set, "DATA", false},           {"DATA.P01", Kind::set, "DATA", true},
        {"data.p0a", Kind::set, "data", false},       {"HELLO.7PL", Kind::set, "HELLO", true},
        {"DATA.COR", Kind::correction, "DATA", true}, {"data.cor", Kind::correction, "data", false},
        {"data.bin", Kind::set, "data.bin", false},   {"data.pxy", Kind::set, "data.pxy", false},
        {".p01", Kind::set, ".p01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        auto r = classify_argument(c.argument);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.base, c.base);
        EXPECT_EQ(r.upper_case, c.upper);
    }
}

TEST(SevenPlusFileName, NamesOnDiskHaveNoControlsAndNoWildcards) {
    struct Case {
        std::string long_name;
        std::string written;
    } cases[] = {
        {"a\x1b]0;t\ab", "a_]0;t_b"},
        {"a\x9b"
         "b",
         "a_b"},
        {"a\xc2\x9b"
         "b",
         "a_b"},
        {"KARV*.TXT", "KARV_.TXT"},
        {"what?.txt", "what_.txt"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"dir/x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.long_name);
        EXPECT_EQ(output_file_name(c.long_name, "HELLO.TXT"), c.written);
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
