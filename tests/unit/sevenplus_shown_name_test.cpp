/*
 * Checks the two ways a received name is made harmless to print or to store. shown_name() is for
 * display and puts question marks over control characters and whole escape sequences, while
 * output_file_name() is for disk and puts an underscore in place of each control character or
 * wildcard. Both leave accented letters alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "companions/auto7/file_name.h"
#include "companions/auto7/shown_name.h"

namespace karvelon::sevenplus {
namespace {

// A sequence gives one question mark per character, its printable ones included: ESC ] 2 ; x BEL
// is six characters and gives six marks. A C1 control in UTF-8 is two bytes but one character, so
// C2 9D 0 ; t BEL gives five.
TEST(SevenPlusShownName, ControlsAndWholeEscapeSequencesShowAsQuestionMarks) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain", "DATA.P01", "DATA.P01"},
        {"line ends and tab", "a\r\nb\tc", "a??b?c"},
        {"delete", "a\x7f", "a?"},
        {"window title ended by BEL", "\x1b]2;x\ay", "??????y"},
        {"window title ended by ST", "\x1b]0;x\x1b\\y", "???????y"},
        {"unended string takes the rest", "ok\x1bPabc", "ok?????"},
        {"clear screen", "\x1b[2Jz", "????z"},
        {"colour", "\x1b[1;31mz", "???????z"},
        {"charset", "\x1b(0z", "???z"},
        {"lone ESC at the end", "z\x1b", "z?"},
        {"lone C1 CSI",
         "a\x9b"
         "2Jb",
         "a???b"},
        {"C1 OSC in UTF-8",
         "\xc2\x9d"
         "0;t\a!",
         "?????"
         "!"},
        {"other lone C1", "\x85", "?"},
        {"UTF-8 letters stay", "\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},
        {"Latin-1 and code page bytes stay", "caf\xe9\xb0\xb1", "caf\xe9\xb0\xb1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown_name(c.name), c.shown);
    }
}

// Tries all 65536 pairs of leading bytes, with an 'x' behind them so that the pair is also seen
// with text following.
TEST(SevenPlusShownName, NothingATerminalObeysSurvivesAnyTwoBytes) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string name{static_cast<char>(a), static_cast<char>(b), 'x'};
            const std::string shown = shown_name(name);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                auto byte = static_cast<unsigned char>(shown[i]);
                ASSERT_FALSE(byte < 0x20 || byte == 0x7f) << a << " " << b;
                // Bytes 0x80 to 0x9F are C1 controls when alone or after 0xC2, but ordinary
                // continuation bytes after a higher lead: C2 9B is CSI, C3 9B is a letter.
                bool after_lead = i > 0 && static_cast<unsigned char>(shown[i - 1]) >= 0xc3;
                ASSERT_FALSE(byte >= 0x80 && byte <= 0x9f && !after_lead) << a << " " << b;
            }
        }
    }
}

// Here only the control characters of a sequence are replaced and its printable rest stays, so ESC
// ] 0 ; t BEL becomes "_]0;t_". A directory in front of the name is dropped.
TEST(SevenPlusShownName, NamesOnDiskHaveNoControlsAndNoWildcards) {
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
