/*
 * Checks how line feeds that stand for Enter become carriage returns again. With ICRNL the
 * terminal driver turns the carriage return of Enter into a line feed on input, so bytes queued in
 * normal mode carry the changed form. TypeAhead gets the normal modes once; queued then sets how
 * many bytes were waiting, and translate uses up that count over the reads that follow.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/type_ahead.h"
#include "tests/harness/row_name.h"

namespace karvelon::console {
namespace {

termios modes_with(tcflag_t input_flags) {
    termios modes{};
    modes.c_iflag = input_flags;
    return modes;
}

// Reads come in pieces; only the bytes that were waiting are typed ahead.
std::string translated(TypeAhead& type_ahead, const std::vector<std::string>& reads) {
    std::string all;
    // Copied by value because translate rewrites the bytes in place and the reads are const.
    for (std::string piece : reads) {
        type_ahead.translate(std::span(piece.data(), piece.size()));
        all += piece;
    }
    return all;
}

struct Case {
    const char* name;
    tcflag_t normal_mode;
    std::size_t waiting;
    std::vector<std::string> reads;
    std::string expected;
};

// In the split row the four waiting bytes are 'a', 'b', the first line feed and 'c', so the last
// line feed stays. IGNCR discards carriage returns before ICRNL can change them, which leaves
// Ctrl-J as the source of a line feed.
const Case kCases[] = {
    {"enter typed during a command", ICRNL, 2, {"2\n"}, "2\r"},
    {"split across reads", ICRNL, 4, {"ab", "\nc", "\n"}, "ab\rc\n"},
    {"ctrl-j typed in raw mode stays", ICRNL, 0, {"x\n"}, "x\n"},
    {"waiting bytes then a raw ctrl-j", ICRNL, 2, {"n\n\n"}, "n\r\n"},
    {"no icrnl: a line feed was ctrl-j", 0, 2, {"n\n"}, "n\n"},
    {"igncr drops enter: a line feed was ctrl-j", ICRNL | IGNCR, 2, {"n\n"}, "n\n"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class TypeAheadTest : public testing::TestWithParam<Case> {};

TEST_P(TypeAheadTest, LineFeedOfTheNormalModeIsEnterOnlyForBytesThatWaited) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    TypeAhead type_ahead(modes_with(c.normal_mode));
    type_ahead.queued(c.waiting);
    EXPECT_EQ(translated(type_ahead, c.reads), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeAheadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.name; });
                         });

// Each taking back of the terminal counts afresh what waits then.
TEST(TypeAhead, EachTakeBackCountsAfresh) {
    TypeAhead type_ahead(modes_with(ICRNL));
    type_ahead.queued(5);
    EXPECT_EQ(translated(type_ahead, {"j\n"}), "j\r");
    // Two of the five announced bytes were read. The new count must replace the three left over,
    // or the next line feed would become a carriage return.
    type_ahead.queued(0);
    EXPECT_EQ(translated(type_ahead, {"\n"}), "\n");
    type_ahead.queued(1);
    EXPECT_EQ(translated(type_ahead, {"\n\n"}), "\r\n");
}

}  // namespace
}  // namespace karvelon::console
