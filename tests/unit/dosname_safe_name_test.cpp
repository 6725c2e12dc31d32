/*
 * Checks that safe_name turns control bytes and terminal escape sequences into question marks
 * while printable text, well-formed UTF-8 letters and high code page bytes pass through. The table
 * runs one test per row and pins where a sequence starts and ends, including ones that are never
 * ended. A separate exhaustive test takes all pairs of two bytes and looks only for what must not
 * be left in the result, so it needs no expected strings.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dosname/safe_name.h"
#include "tests/harness/row_name.h"

namespace karvelon::dosname {
namespace {

struct Case {
    const char* what;
    std::string name;
    std::string shown;
};

// Some literals are cut in two because a hex escape takes all hex digits after it: "\x9b" followed
// directly by "2" would be read as one larger number.
const Case kCases[] = {
    {"plain name", "TEST.P01", "TEST.P01"},
    {"empty", "", ""},
    {"spaces and punctuation stay", "a b~!.txt", "a b~!.txt"},
    {"newline and tab", "a\nb\tc", "a?b?c"},
    {"bell, backspace, carriage return", "\a\b\r", "???"},
    {"delete", "x\x7fy", "x?y"},
    {"colour sequence", "\x1b[31mRED", "?????RED"},
    {"cursor move with parameters", "a\x1b[10;20Hb", "a????????b"},
    {"window title ended by BEL", "\x1b]0;pwned\aname", "??????????name"},
    {"window title ended by ESC backslash", "\x1b]2;t\x1b\\n", "???????n"},
    {"title never ended takes the rest", "ok\x1b]0;rest", "ok????????"},
    {"two-byte escape",
     "\x1b"
     "cX",
     "??X"},
    {"charset designation", "\x1b(BX", "???X"},
    {"escape at the end", "x\x1b", "x?"},
    {"device control string", "\x1bPq#0\x1b\\z", "???????z"},
    {"lone C1 CSI byte starts a sequence",
     "a\x9b"
     "2Jb",
     "a???b"},
    {"lone C1 byte", "a\x85z", "a?z"},
    {"C1 CSI in UTF-8",
     "a\xc2\x9b"
     "31mb",
     "a????b"},
    {"C1 OSC in UTF-8 ended by BEL",
     "\xc2\x9d"
     "0;t\a!",
     "?????"
     "!"},
    {"UTF-8 letters stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
    {"no-break space in UTF-8 stays", "a\xc2\xa0z", "a\xc2\xa0z"},
    {"Latin-1 letter stays", "caf\xe9", "caf\xe9"},
    {"cut UTF-8 sequence: its C1-range byte goes", "\xe2\x82", "\xe2?"},
    {"line ends", "a\r\nb", "a??b"},
    {"device control string never ended takes the rest", "ok\x1bPabc", "ok?????"},
    {"colour with two parameters", "\x1b[1;31mz", "???????z"},
    {"code page bytes stay", "caf\xe9\xb0\xb1", "caf\xe9\xb0\xb1"},
    {"overlong form is no UTF-8",
     "\xc0\x9b"
     "1m",
     "\xc0???"},
};

// Gtest finds this by its argument's namespace; without it a failing row would be printed as raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SafeName : public testing::TestWithParam<Case> {};

TEST_P(SafeName, ShowsControlsAndWholeEscapeSequencesAsQuestionMarks) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(safe_name(c.name), c.shown);
}

// Gtest accepts only letters, digits and underscores in a row's suffix, and no suffix twice, so
// these descriptions with their spaces go through row_name_in.
INSTANTIATE_TEST_SUITE_P(Rows, SafeName, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.what; });
                         });

// Whatever the bytes, nothing that a terminal obeys is left.
TEST(SafeName, NoControlByteSurvivesAnyByte) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // The final 'x' gives an opened sequence something to act on. The list form keeps a
            // zero byte as content, where a C string would end there.
            std::string name{static_cast<char>(first), static_cast<char>(second), 'x'};
            std::string shown = safe_name(name);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                // With a signed char, a byte such as 0xe9 would be negative, count as below 0x20
                // and fail wrongly.
                auto byte = static_cast<unsigned char>(shown[i]);
                ASSERT_FALSE(byte < 0x20 || byte == 0x7f) << first << " " << second;
                // Looking back one byte is enough, as two free bytes and an 'x' cannot form a
                // UTF-8 character of three bytes.
                bool continuation = i > 0 && static_cast<unsigned char>(shown[i - 1]) >= 0xc2;
                ASSERT_FALSE(byte >= 0x80 && byte <= 0x9f && !continuation)
                    << first << " " << second;
                // C2 passes as a lead byte above, yet C2 80 to C2 9F are the C1 controls
                // themselves, so that pair needs its own check.
                ASSERT_FALSE(byte == 0xc2 && i + 1 < shown.size() &&
                             static_cast<unsigned char>(shown[i + 1]) <= 0x9f &&
                             static_cast<unsigned char>(shown[i + 1]) >= 0x80)
                    << first << " " << second;
            }
        }
    }
}

}  // namespace
}  // namespace karvelon::dosname
