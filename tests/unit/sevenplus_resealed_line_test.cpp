#include <gtest/gtest.h>

#include <string>

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"

namespace karvelon::sevenplus {
namespace {

// The data columns of a line as given, with the line number and both CRCs
// made to fit them: a line whose checks hold whatever its data columns hold.
std::string resealed(std::string data, unsigned number) {
    data.resize(kDataChars, code_char(0));
    unsigned tag = (number << kLineNumberShift) | (crc7p(data) & kLineCrcMask);
    for (int k = 0; k < 3; ++k) {
        data += code_char(tag % kRadix);
        tag /= kRadix;
    }
    data += "  ";
    const std::uint16_t check2 = line_check2(data);
    data[kCheck2Column] = code_char(check2 % kRadix);
    data[kCheck2Column + 1] = code_char(check2 / kRadix);
    return data;
}

// Four digits, lowest first, of a group's value.
std::string group(std::uint64_t value) {
    std::string digits;
    for (std::size_t k = 0; k < kGroupChars; ++k) {
        digits += code_char(static_cast<unsigned>(value % kRadix));
        value /= kRadix;
    }
    return digits;
}

// Lines whose CRCs hold but whose data columns are no valid encoding: the
// one-pass reader must refuse them as the checks and the plain decoder do,
// and take the lines beside them that are valid.
TEST(SevenPlusResealedLine, OnePassReaderRefusesWhatNoEncoderWrites) {
    const std::string zeros(kDataChars, code_char(0));
    auto with = [&](std::size_t column, std::string_view bytes) {
        std::string data = zeros;
        data.replace(column, bytes.size(), bytes);
        return data;
    };
    struct Case {
        const char* name;
        std::string data;
        bool valid;
    };
    const Case cases[] = {
        {"all digits zero", zeros, true},
        {"blank in column 0", with(0, " "), false},
        {"star in column 31", with(31, "*"), false},
        {"DEL in column 40", with(40, "\x7F"), false},
        {"0x91 in column 50", with(50, "\x91"), false},
        {"0xFF in column 63", with(63, "\xFF"), false},
        {"first group at 2^31 - 1", with(0, group((1ull << 31) - 1)), true},
        {"first group at 2^31", with(0, group(1ull << 31)), false},
        {"last group at 2^31 - 1", with(kDataChars - kGroupChars, group((1ull << 31) - 1)), true},
        {"last group at 216^4 - 1",
         with(kDataChars - kGroupChars, group(216ull * 216 * 216 * 216 - 1)), false},
        {"second half's first group at 2^31", with(kHalfChars, group(1ull << 31)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned number : {0u, 1u, kMaxLineNumber}) {
            SCOPED_TRACE(number);
            const std::string line = resealed(c.data, number);
            ASSERT_EQ(line.size(), kLineLength);
            const auto fast = read_valid_data_line(line);
            const auto slow = data_line_valid(line) ? decode_data_line(line) : std::nullopt;
            EXPECT_EQ(fast.has_value(), c.valid);
            ASSERT_EQ(slow.has_value(), c.valid);
            if (fast && slow) {
                EXPECT_EQ(fast->number, number);
                EXPECT_EQ(fast->bytes, slow->bytes);
            }
        }
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
