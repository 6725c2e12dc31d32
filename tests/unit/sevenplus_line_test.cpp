/*
 * Checks the coding of a single text line against hello.7pl and its original: the 216-character
 * alphabet, the CRC, line splitting, and the encoding, decoding and repair built on them. A data
 * line here has 69 characters: 64 carry 62 bytes in groups of four digits, three hold the line
 * number with 14 CRC bits, and two hold a second check. hello_data_line supplies good lines, and
 * the tests damage copies of them to see what validation, decoding and repair answer.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/data_line.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_repair.h"
#include "sevenplus/text_lines.h"
#include "tests/unit/sevenplus_fixture.h"

namespace karvelon::sevenplus {
namespace {

// Line 3 of hello.7pl: the first data line after header and long-name line.
std::string hello_data_line(std::size_t n = 0) {
    // Read once for the whole run. The lines are copied out of it, so a test may damage its own
    // copy; at() throws if the fixture is too short.
    static const std::string file = read_fixture("hello/hello.7pl");
    return std::string(split_lines(file).at(2 + n));
}

TEST(SevenPlusAlphabet, DigitsRunOverTheCodeBytesInOrder) {
    int expected = 0;
    for (unsigned b = 0; b < 256; ++b) {
        // The ranges hold 9 + 84 + 17 + 1 + 105 = 216 bytes. The blank, the star (0x2A), 0x7F,
        // 0x91 and 0x93 lie outside them and must give -1.
        bool code = (b >= 0x21 && b <= 0x29) || (b >= 0x2B && b <= 0x7E) ||
                    (b >= 0x80 && b <= 0x90) || b == 0x92 || (b >= 0x94 && b <= 0xFC);
        SCOPED_TRACE(b);
        EXPECT_EQ(digit_of(static_cast<char>(b)), code ? expected : -1);
        if (code) {
            EXPECT_EQ(static_cast<unsigned char>(code_char(expected++)), b);
        }
    }
    EXPECT_EQ(expected, 216);
}

// For two bytes or more the CRC equals CRC-16/XMODEM of all but the last two
// bytes, xor those two read big-endian; XMODEM's check value is known.
TEST(SevenPlusCrc, MatchesXmodemIdentity) {
    auto xmodem = [](std::string_view s) {
        unsigned r = 0;
        for (unsigned char c : s) {
            r ^= c << 8;
            // r may grow past 16 bits: only bit 15 decides the xor and higher bits never come back
            // down, so one mask at the end is enough.
            for (int i = 0; i < 8; ++i) r = (r & 0x8000) ? ((r << 1) ^ 0x1021) : (r << 1);
        }
        return static_cast<std::uint16_t>(r & 0xFFFF);
    };
    ASSERT_EQ(xmodem("123456789"), 0x31C3);
    // "ab" is the shortest input the identity covers: xmodem of nothing is 0, so the CRC is the
    // tail itself, 0x6162. With fewer than two bytes n - 2 would wrap.
    for (std::string s : {std::string("123456789\x12\x34"), hello_data_line(), std::string("ab")}) {
        auto n = s.size();
        auto tail = static_cast<std::uint16_t>((static_cast<unsigned char>(s[n - 2]) << 8) |
                                               static_cast<unsigned char>(s[n - 1]));
        EXPECT_EQ(crc7p(s), xmodem(s.substr(0, n - 2)) ^ tail) << s;
    }
}

TEST(SevenPlusCrc, WeightIsTheChangeOneByteMakes) {
    std::string line = hello_data_line();
    std::uint16_t before = crc7p(line);
    // The weight is asked by distance from the line's end: positions 0, 30 and 68 lie 68, 38 and 0
    // bytes before it.
    for (std::size_t p : {0u, 30u, 68u}) {
        std::string changed = line;
        changed[p] = static_cast<char>(changed[p] ^ 0x5A);
        EXPECT_EQ(crc7p(changed), before ^ crc7p_weight(static_cast<unsigned>(68 - p), 0x5A)) << p;
    }
}

TEST(SevenPlusCrc, UnweightFindsTheByteBehindAChange) {
    for (unsigned k = 0; k < 70; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            auto w = crc7p_weight(k, static_cast<unsigned char>(b));
            ASSERT_EQ(crc7p_unweight(k, w), b) << k;
        }
        // Any other change is told apart: no byte makes it.
        unsigned single_byte = 0;
        // Tries all 65536 possible changes at this distance. The 256 real weights give back a
        // byte; the rest must give a value above 0xFF.
        for (unsigned w = 0; w < 0x10000; ++w)
            single_byte += crc7p_unweight(k, static_cast<std::uint16_t>(w)) <= 0xFF;
        EXPECT_EQ(single_byte, 256u) << k;
    }
}

// Two line ends in a row enclose an empty line, but an end that closes the text adds none. In
// "a\r\r\nb" the first CR ends a line by itself and the CR LF after it is one end, which makes
// three lines.
TEST(SevenPlusLines, SplitsOnLfCrAndCrLf) {
    struct Case {
        std::string_view bytes;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"no end", {"no end"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(split_lines(c.bytes), c.lines);
    }
}

TEST(SevenPlusLines, TrimsOnlyBlanksPastTheLineLength) {
    std::string line = hello_data_line();
    EXPECT_EQ(trim_added_blanks(line + "  \t"), line);
    EXPECT_EQ(trim_added_blanks("short  "), "short  ");
}

TEST(SevenPlusDataLine, FixtureLinesCheckAndDecode) {
    const std::string original = read_fixture("originals/hello.txt");
    for (std::size_t n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        std::string line = hello_data_line(n);
        ASSERT_TRUE(data_line_valid(line));
        auto decoded = decode_data_line(line);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->number, n);
        // The last line may hold padding, so only bytes the original has are compared. The
        // original must be longer than n * 62, or the subtraction would wrap.
        std::size_t count = std::min<std::size_t>(62, original.size() - n * 62);
        EXPECT_EQ(std::string(decoded->bytes.begin(), decoded->bytes.begin() + count),
                  original.substr(n * 62, count));
        // The re-encoded line is the line as the sender's coder wrote it.
        EXPECT_EQ(encode_data_line(decoded->bytes, n), line);
    }
}

TEST(SevenPlusDataLine, EncodesEveryLineNumberAndExtremeBytes) {
    std::array<std::uint8_t, kBytesPerLine> ones{};
    ones.fill(0xFF);
    std::array<std::uint8_t, kBytesPerLine> zeros{};
    for (unsigned number : {0u, 1u, 0xA1u, 0xA2u, 300u, 511u}) {
        for (const auto& bytes : {ones, zeros}) {
            SCOPED_TRACE(number);
            std::string line = encode_data_line(bytes, number);
            ASSERT_TRUE(data_line_valid(line));
            auto decoded = decode_data_line(line);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->number, number);
            EXPECT_EQ(decoded->bytes, bytes);
        }
    }
}

TEST(SevenPlusDataLine, RejectsAGroupAbove31Bits) {
    // Four digits of 215 are 216^4 - 1, far above 2^31; the line's own CRCs
    // are made valid so that only the group is wrong.
    std::string line = encode_data_line({}, 5);
    for (int i = 0; i < 4; ++i) line[i] = code_char(215);
    // The order matters: this CRC covers the 64 characters just changed, and line_check2 is taken
    // once the tag is in place. Digits go lowest first: 5 << 14 = 81920, with no CRC bits set,
    // would be written as 56, 163, 1.
    unsigned tag = (5u << 14) | (crc7p(std::string_view(line).substr(0, 64)) & 0x3FFF);
    for (int k = 0; k < 3; ++k, tag /= 216) line[64 + k] = code_char(tag % 216);
    std::uint16_t check2 = line_check2(line);
    line[67] = code_char(check2 % 216);
    line[68] = code_char(check2 / 216);
    ASSERT_TRUE(data_line_valid(line));
    EXPECT_FALSE(decode_data_line(line));
}

TEST(SevenPlusRepair, OneCharacterDamageAnywhereIsRepaired) {
    const std::string line = hello_data_line(4);
    struct Case {
        const char* what;
        std::string damaged;
    };
    std::vector<Case> cases;
    // Takes in each field: 0, 17 and 63 in the payload, 64 and 66 in the tag, 67 and 68 in the
    // second check.
    for (std::size_t p : {0u, 17u, 63u, 64u, 66u, 67u, 68u}) {
        std::string s = line;
        // Digit 215 wraps to 0, so this damage stays inside the alphabet, while the blank below is
        // no code character at all.
        s[p] = code_char((digit_of(s[p]) + 1) % 216);
        cases.push_back({"next symbol", s});
        s[p] = ' ';
        cases.push_back({"blank", s});
        cases.push_back({"lost", line.substr(0, p) + line.substr(p + 1)});
        cases.push_back({"added", line.substr(0, p) + "x" + line.substr(p)});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.damaged);
        ASSERT_FALSE(data_line_valid(c.damaged));
        auto fixed = repair_line(c.damaged, LineKind::data);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(*fixed, line);
    }
}

TEST(SevenPlusRepair, TwoDamagedCharactersAreNotRepaired) {
    std::string line = hello_data_line(4);
    line[10] = code_char((digit_of(line[10]) + 1) % 216);
    line[30] = code_char((digit_of(line[30]) + 1) % 216);
    EXPECT_FALSE(repair_line(line, LineKind::data));
    EXPECT_FALSE(repair_line(line.substr(0, 60), LineKind::data));
}

TEST(SevenPlusRepair, AcceptCanRefuseACandidate) {
    std::string line = hello_data_line(4);
    line[20] = code_char((digit_of(line[20]) + 1) % 216);
    EXPECT_FALSE(repair_line(line, LineKind::data, [](std::string_view) { return false; }));
}

TEST(SevenPlusRepair, ControlLineRepairPutsBackTextBytes) {
    const std::string file = read_fixture("hello/hello.7pl");
    const std::string header(split_lines(file).at(0));
    ASSERT_TRUE(control_line_valid(header));
    // The blank and the star are outside the 216-character alphabet, so a repair that tried code
    // characters only could not put them back.
    struct Case {
        const char* what;
        std::string damaged;
    } cases[] = {
        {"blank changed", header.substr(0, 18) + "x" + header.substr(19)},
        {"leading blank lost", header.substr(1)},
        {"star changed", header.substr(0, 65) + "+" + header.substr(66)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto fixed = repair_line(c.damaged, LineKind::control);
        ASSERT_TRUE(fixed);
        EXPECT_EQ(*fixed, header);
    }
}

}  // namespace
}  // namespace karvelon::sevenplus
