/*
 * Feeds SetDecoder one part in which a single data line has grown far too long, and checks that
 * the damage stays with that line. hello_with_tail builds the part, and each row of kCases gives a
 * tail and the lines that must then be reported missing. Added blanks must do no harm; other
 * characters must cost that one line, while the other lines and the footer stay good.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sevenplus/set_decoder.h"
#include "sevenplus/text_lines.h"
#include "tests/harness/row_name.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// hello.7pl with text line 6 (data line 3) given a tail.
std::string hello_with_tail(const std::string& tail) {
    std::string part = read_fixture("hello/hello.7pl");
    std::vector<std::string> lines;
    for (std::string_view l : split_lines(part)) lines.emplace_back(l);
    lines.at(5) += tail;
    std::string joined;
    for (const auto& l : lines) joined += l + "\n";
    return joined;
}

struct Case {
    const char* what;
    std::string tail;
    std::vector<MissingLine> missing;
};

const Case kCases[] = {
    {"blanks a mail system added", std::string(5000, ' '), {}},
    {"characters past the format's length", std::string(5000, 'x'), {{1, 3, 6}}},
    {"a million characters", std::string(1'000'000, '!'), {{1, 3, 6}}},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

// One test per row, so that one runs alone.
class SevenPlusLongLine : public testing::TestWithParam<Case> {};

TEST_P(SevenPlusLongLine, ALineTooLongIsAnErrorForThatLineOnly) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    SetDecoder decoder;
    PartResult result = decoder.add_part(1, hello_with_tail(c.tail));
    EXPECT_EQ(result.problem, PartProblem::none);
    EXPECT_EQ(result.missing, c.missing);
    EXPECT_EQ(result.good, 12u - c.missing.size());
    EXPECT_EQ(result.footer, LineState::good);
    EXPECT_EQ(decoder.complete(), c.missing.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SevenPlusLongLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return c.what; });
                         });

}  // namespace
}  // namespace karvelon::sevenplus
