#include <gtest/gtest.h>

#include <string>

#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/text_lines.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// The one-pass reader takes exactly the lines that the checks take, with
// the same contents, for every line of a set and every one-byte change of
// its first lines.
TEST(SevenPlusValidLineReader, AgreesWithTheChecksAndTheDecoder) {
    const std::string part = read_fixture("data/data.p02");
    auto agree = [](std::string_view line) {
        auto fast = read_valid_data_line(line);
        auto slow = data_line_valid(line) ? decode_data_line(line) : std::nullopt;
        ASSERT_EQ(fast.has_value(), slow.has_value()) << line;
        if (fast) {
            EXPECT_EQ(fast->number, slow->number);
            EXPECT_EQ(fast->bytes, slow->bytes);
        }
    };
    auto lines = split_lines(part);
    std::size_t valid = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        agree(lines[n]);
        valid += read_valid_data_line(lines[n]).has_value();
        if (n > 4) continue;
        for (std::size_t column = 0; column < lines[n].size(); ++column) {
            for (int change : {1, 0x40, 0x80}) {
                std::string changed(lines[n]);
                changed[column] = static_cast<char>(changed[column] ^ change);
                agree(changed);
            }
        }
    }
    EXPECT_EQ(valid, 162u);
}

}  // namespace
}  // namespace karvelon::sevenplus
