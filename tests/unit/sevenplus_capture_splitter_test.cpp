// Parts found in a saved session: where each begins and ends, which copy of
// a part sent twice is kept, and what is left out.
#include <gtest/gtest.h>

#include <string>

#include "companions/encoder/capture_splitter.h"
#include "companions/encoder/control_lines.h"
#include "companions/encoder/set_encoder.h"
#include "sevenplus/text_lines.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// Gives the names in the order capture.parts holds them, so one comparison checks count, order and
// names together. A test that goes on to index parts asserts on this first, since a missing part
// would otherwise be read out of range.
std::vector<std::string> names(const Capture& capture) {
    std::vector<std::string> out;
    for (const auto& p : capture.parts) out.push_back(p.file_name);
    return out;
}

// The fixture's text with its first n lines dropped.
std::string without_lines(std::string text, int n) {
    // With no line feed left, find gives npos, which plus one wraps to 0, so erase removes nothing
    // and text shorter than n lines does no harm.
    for (int i = 0; i < n; ++i) text.erase(0, text.find('\n') + 1);
    return text;
}

// The second part is sent before the first, with mail text before, between and after them. The
// parts must come out in name order, and the stray lines must land neither in a part's text nor in
// skipped.
TEST(SevenPlusCaptureSplitter, EachPartFromHeaderToFooter) {
    const std::string p1 = read_fixture("data/data.p01");
    const std::string p2 = read_fixture("data/data.p02");
    Capture capture = split_capture("Subject: data\n\n" + p2 + "73\n" + p1 + "> ");
    ASSERT_EQ(names(capture), (std::vector<std::string>{"data.p01", "data.p02"}));
    EXPECT_TRUE(capture.parts[0].text == p1);
    EXPECT_TRUE(capture.parts[1].text == p2);
    // Line numbers count from 1 over the whole capture: the subject and the empty line are 1 and
    // 2, so the part starts on 3. Its 164 lines are the header, 162 code lines and the footer,
    // which makes 166 the last.
    EXPECT_EQ(capture.parts[1].first_line, 3u);
    EXPECT_EQ(capture.parts[1].last_line, 2u + 164);
    EXPECT_EQ(capture.parts[1].good_lines, 162u);
    EXPECT_TRUE(capture.skipped.empty());
}

TEST(SevenPlusCaptureSplitter, WhatMailPathsDoToTheLines) {
    const std::string hello = read_fixture("hello/hello.7pl");
    std::string crlf_blank;  // a terminal log: CR LF, and a blank line after each
    std::string padded;      // blanks added at the ends of lines
    // Both variants are built from the same clean file, changing just what stands at each line
    // feed. Every row below must therefore come back equal to hello, with line ends made '\n'
    // again and the added blanks and empty lines gone.
    for (char c : hello) {
        crlf_blank += c == '\n' ? std::string("\r\n\r\n") : std::string(1, c);
        padded += c == '\n' ? std::string("   \n") : std::string(1, c);
    }
    struct Case {
        const char* what;
        std::string capture;
    } cases[] = {
        {"CR LF and blank lines", crlf_blank},
        {"CR only", read_fixture("hello-cr/hello.7pl")},
        {"blanks added", padded},
        {"send line and /ex", read_fixture("hello-bbs/hello.7pl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Capture capture = split_capture(c.capture);
        ASSERT_EQ(names(capture), std::vector<std::string>{"hello.7pl"});
        EXPECT_TRUE(capture.parts[0].text == hello);
    }
    // The header's leading blank eaten: still read, and kept as it came.
    Capture eaten = split_capture(hello.substr(1));
    // A part's text is not rebuilt from its parsed header: the missing blank is still missing in
    // what is kept.
    ASSERT_EQ(names(eaten), std::vector<std::string>{"hello.7pl"});
    EXPECT_TRUE(eaten.parts[0].text == hello.substr(1));
}

// Good lines are compared first and the footer settles a tie, whichever copy comes first. Each
// pair is run in both orders so that a rule such as "the last one wins" cannot pass.
TEST(SevenPlusCaptureSplitter, APartSentTwiceKeepsTheBetterCopy) {
    const std::string good = read_fixture("data/data.p02");
    const std::string damaged = read_fixture("damaged/data.p02");
    // As many good lines, but the footer lost.
    const std::string cut = good.substr(0, good.rfind(" stop_7+."));
    struct Case {
        const char* what;
        std::string first;
        std::string second;
        bool first_kept;
    } cases[] = {
        {"good copy first", good, damaged, true},
        {"damaged copy first", damaged, good, false},
        {"copy without footer second", good, cut, true},
        {"copy without footer first", cut, good, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Capture capture = split_capture(c.first + c.second);
        ASSERT_EQ(names(capture), std::vector<std::string>{"data.p02"});
        EXPECT_TRUE(capture.parts[0].text == good);
        ASSERT_EQ(capture.skipped.size(), 1u);
        EXPECT_EQ(capture.skipped[0].why, SkippedPart::Why::poorer_copy);
        const std::size_t first_lines = split_lines(c.first).size();
        EXPECT_EQ(capture.skipped[0].first_line, c.first_kept ? first_lines + 1 : 1u);
    }
}

// A one-line part with the given 8.3 name and size, made with the
// encoder's own lines.
std::string small_part(std::string_view short_name, std::uint32_t size) {
    // The size must be from 1 to 62 bytes to agree with a single code line. The result is three
    // lines long, which the line numbers in the test below rely on.
    return header_line({1, 1, short_name, size, 1, 1}) + "\n" + file_data_line("x", 0, 1) + "\n" +
           footer_line(short_name, 1, 1, "28746000") + "\n";
}

TEST(SevenPlusCaptureSplitter, PartsThatCannotBePlacedAreLeftOut) {
    // The name field begins at column 19, so both changed bytes fall inside it while the line's
    // marks and check characters stay as they were.
    std::string broken_header = read_fixture("archive-parts/archive.p01");
    broken_header[20] = 'X';
    broken_header[25] = 'Y';
    Capture capture =
        split_capture(small_part("ONE.BIN", 1) + broken_header + small_part("ONE.BIN", 2));
    EXPECT_EQ(names(capture), std::vector<std::string>{"one.7pl"});
    ASSERT_EQ(capture.skipped.size(), 2u);
    EXPECT_EQ(capture.skipped[0].why, SkippedPart::Why::unreadable_header);
    EXPECT_EQ(capture.skipped[0].first_line, 4u);
    // Same name, another size: another set, which cannot share the file.
    EXPECT_EQ(capture.skipped[1].why, SkippedPart::Why::other_set_same_name);
    // The entry still carries the file name it would have had, which is the name the first set
    // already holds.
    EXPECT_EQ(capture.skipped[1].file_name, "one.7pl");
}

TEST(SevenPlusCaptureSplitter, ALostFooterEndsThePartAtTheNextHeader) {
    const std::string p1 = read_fixture("data/data.p01");
    const std::string p2 = read_fixture("data/data.p02");
    // The search runs from the end because the footer is the last line. The line feed before it
    // stays, so the next header still starts a line of its own.
    std::string cut = p1.substr(0, p1.rfind(" stop_7+."));
    Capture capture = split_capture(cut + p2);
    ASSERT_EQ(names(capture), (std::vector<std::string>{"data.p01", "data.p02"}));
    EXPECT_FALSE(capture.parts[0].has_footer);
    EXPECT_TRUE(capture.parts[0].text == cut);
    EXPECT_TRUE(capture.parts[1].has_footer);
    // The opposite loss is not made good: code lines and a footer without a header give no part at
    // all.
    EXPECT_TRUE(split_capture(without_lines(p1, 1)).parts.empty());
}

TEST(SevenPlusCaptureSplitter, NamesFromHeadersHoldNoDirectory) {
    // A header is outside input: its name is made an 8.3 name again.
    Capture capture = split_capture(small_part("../X.BIN", 1) + small_part("/ETC/X", 1));
    // Each dot and slash of the base becomes an underscore, so "../X" turns into "___x". As each
    // is a one-part set, the extension is 7pl whatever the header's name had.
    EXPECT_EQ(names(capture), (std::vector<std::string>{"___x.7pl", "_etc_x.7pl"}));
}

std::vector<std::string> text_names(const Capture& capture) {
    std::vector<std::string> out;
    for (const auto& t : capture.texts) out.push_back(t.file_name);
    return out;
}

// Texts go through the same rules as parts: listed by name, one copy kept for each name, the
// poorer one reported in skipped.
TEST(SevenPlusCaptureSplitter, ReportsAndCorrectionsThatCameByMail) {
    const std::string report = read_fixture("damaged/produced/data.err");
    const std::string correction = read_fixture("correction/data.cor");
    std::string damaged = report;
    // The replacement is as long as what it replaces and leaves the line count alone, so only the
    // content no longer agrees with the report's check.
    damaged.replace(damaged.find("003 FFF"), 7, "004 FFF");
    // This block is framed like the others but named PROG.EXE. It must show up neither in texts
    // nor in skipped.
    std::string other = " go_text. PROG.EXE\nMZ\n stop_text.\n";
    std::string climbing = report;
    climbing.replace(climbing.find("DATA.ERR"), 8, "../../ETC.ERR");
    Capture capture = split_capture("Subject: 7PLUS\n" + report + "73\n" + damaged + correction +
                                    other + climbing);
    // The base "../../ETC" becomes six underscores and "etc", nine characters, and is cut to
    // eight: "______et".
    EXPECT_EQ(text_names(capture),
              (std::vector<std::string>{"______et.err", "data.cor", "data.err"}));
    ASSERT_EQ(capture.texts.size(), 3u);
    EXPECT_TRUE(capture.texts[2].text == report);
    EXPECT_TRUE(capture.texts[2].intact);
    EXPECT_EQ(capture.texts[2].first_line, 2u);
    EXPECT_TRUE(capture.texts[1].text == correction);
    EXPECT_TRUE(capture.texts[1].intact);
    // The damaged copy sent later does not replace the intact one.
    ASSERT_EQ(capture.skipped.size(), 1u);
    EXPECT_EQ(capture.skipped[0].why, SkippedPart::Why::poorer_copy);
    EXPECT_EQ(capture.skipped[0].first_line, 13u);
    EXPECT_TRUE(capture.parts.empty());
}

}  // namespace
}  // namespace karvelon::sevenplus
