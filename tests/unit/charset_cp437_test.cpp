#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "charset/cp437.h"
#include "tests/harness/row_name.h"

namespace karvelon::charset {
namespace {

// The one code point that `text` encodes, or empty unless it is exactly one well-formed,
// shortest-form UTF-8 sequence.
std::optional<char32_t> sole_code_point(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
        length = 1;
        point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (byte & 0x3F);
    }
    constexpr std::array<char32_t, 5> shortest_from = {0, 0, 0x80, 0x800, 0x10000};
    if (point < shortest_from[length] || point > 0x10FFFF) return std::nullopt;
    if (point >= 0xD800 && point <= 0xDFFF) return std::nullopt;
    return point;
}

struct Case {
    unsigned char byte;
    std::string_view glyph;
};

const Case kCases[] = {
    {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x07, "•"}, {0x08, "◘"},      {0x0D, "♪"},
    {0x10, "►"}, {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x5C, "\\"},     {0x7E, "~"},
    {0x7F, "⌂"}, {0x82, "é"}, {0xB9, "╣"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"},      {0xC8, "╚"},
    {0xC9, "╔"}, {0xCC, "╠"}, {0xCD, "═"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
};

// The row in words, as its trace and its name.
std::string what(const Case& c) {
    return (testing::Message() << testing::Message() << "byte 0x" << std::hex << int{c.byte})
        .GetString();
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << what(c);
}

// One test per row, so that one runs alone.
class Cp437 : public testing::TestWithParam<Case> {};

TEST_P(Cp437, WellKnownBytesShowTheirGlyphs) {
    const Case& c = GetParam();
    SCOPED_TRACE(what(c));
    EXPECT_EQ(cp437_utf8(c.byte), c.glyph);
}

INSTANTIATE_TEST_SUITE_P(Rows, Cp437, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kCases, row.index, [](const Case& c) { return what(c); });
                         });

// Byte 0 is the blank of the space; every other byte has a glyph no other byte shares, and
// none is a control character that a terminal would act on instead of showing.
TEST(Cp437, EveryByteIsOneVisibleCodePointOfItsOwn) {
    std::map<char32_t, int> first_byte_with;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        const std::optional<char32_t> point = sole_code_point(cp437_utf8(byte));
        ASSERT_TRUE(point.has_value());
        EXPECT_FALSE(*point < 0x20 || (*point >= 0x7F && *point < 0xA0));
        if (byte == 0) continue;
        const auto [where, fresh] = first_byte_with.emplace(*point, byte);
        EXPECT_TRUE(fresh) << "same glyph as byte " << where->second;
    }
    EXPECT_EQ(first_byte_with.size(), 255U);
}

// The C library's own CP437 converter agrees wherever it maps to a glyph: everything but the
// control codes, which it passes through as controls.
TEST(Cp437, MatchesTheSystemConverterOutsideTheControlCodes) {
    struct Converter {
        iconv_t handle = iconv_open("UTF-8", "CP437");
        ~Converter() {
            if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
        }
    } converter;
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F) continue;
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* in_ptr = in;
        char* out_ptr = out;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        ASSERT_NE(iconv(converter.handle, &in_ptr, &in_left, &out_ptr, &out_left),
                  static_cast<std::size_t>(-1));
        EXPECT_EQ(cp437_utf8(static_cast<unsigned char>(byte)),
                  std::string_view(out, sizeof out - out_left));
    }
}

}  // namespace
}  // namespace karvelon::charset
