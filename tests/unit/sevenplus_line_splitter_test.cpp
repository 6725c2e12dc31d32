/*
 * Checks that cutting a byte stream into lines does not depend on how the bytes were divided on
 * arrival. The same input is fed in pieces of many sizes, and the lines are compared with those
 * split_lines finds in the whole, or with fixed ones. Overlong lines must be shortened and marked
 * without disturbing their neighbours.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sevenplus/text_lines.h"

namespace karvelon::sevenplus {
namespace {

using Lines = std::vector<std::pair<std::string, bool>>;

// The lines of bytes fed in pieces of piece bytes.
Lines split_in_pieces(const std::string& bytes, std::size_t piece) {
    Lines lines;
    LineSplitter splitter(
        [&](std::string_view line, bool cut) { lines.emplace_back(std::string(line), cut); });
    for (std::size_t i = 0; i < bytes.size(); i += piece)
        splitter.feed(std::string_view(bytes).substr(i, piece));
    // Needed after the last piece: a line with no line end, such as the "d" of the second input,
    // is complete only now. Empty input is never fed and gets just this call.
    splitter.finish();
    return lines;
}

TEST(SevenPlusLineSplitter, PiecesOfAnySizeGiveTheLinesOfTheWhole) {
    const std::string code(69, 'x');
    const std::string inputs[] = {
        "",
        "a\nb\rc\r\nd",
        "\r\n\r\n\n\r",
        "one\r",
        code + "\r\n" + code + "\n" + code + "\r" + code,
        code + std::string(500, ' ') + "\n" + code,
        std::string(1000, '\n'),
    };
    for (const std::string& input : inputs) {
        Lines whole;
        for (std::string_view l : split_lines(input)) whole.emplace_back(std::string(l), false);
        // Pieces of one byte put every CR and its LF in different calls, which must still make one
        // line end. 70 and 71 are a 69-character line with a one- and a two-byte end, and 4096
        // takes each input whole.
        for (std::size_t piece : {1u, 2u, 3u, 7u, 70u, 71u, 256u, 4096u}) {
            SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes in pieces of " +
                         std::to_string(piece));
            Lines got = split_in_pieces(input, piece);
            ASSERT_EQ(got.size(), whole.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                // The 500 blanks make that line longer than is kept, but losing blanks alone does
                // not count as a cut.
                EXPECT_FALSE(got[i].second);
                // Blanks past the kept length go, which trimming takes off anyway.
                EXPECT_EQ(trim_added_blanks(got[i].first), trim_added_blanks(whole[i].first));
            }
        }
    }
}

TEST(SevenPlusLineSplitter, LongLinesAreCutAndMarkedWhateverThePieces) {
    const std::string huge(1'000'000, 'y');
    const std::string input = "before\n" + huge + "\n" + std::string(69, 'z') + "\n";
    // The largest piece exceeds the whole input, so the long line comes once in a single call and
    // otherwise spread over many. The kept length must be the same each time.
    for (std::size_t piece : {1u, 255u, 256u, 257u, 65536u, 2'000'000u}) {
        SCOPED_TRACE(piece);
        Lines got = split_in_pieces(input, piece);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], (std::pair<std::string, bool>("before", false)));
        EXPECT_EQ(got[1].first.size(), kMaxKeptLine);
        EXPECT_TRUE(got[1].second);
        // The next line arrives complete and unmarked, so the cut state ends with the line it
        // belongs to.
        EXPECT_EQ(got[2], (std::pair<std::string, bool>(std::string(69, 'z'), false)));
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
