// Where everything stands in a line of a 7PLUS part, and how large a set
// can be. Every line of a part's body is 69 code characters:
//
//   data line      0..63 file bytes  64..66 number+CRC   67..68 check 2
//   control line   0..61 text  62..64 marks  65 mark  66 mini CRC  67..68 check 2
//
// Control lines are the header, the long-name line and the footer. Check 2
// is on every line: the CRC of columns 66 down to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karvelon::sevenplus {

inline constexpr std::size_t kLineLength = 69;

// Data lines. The 64 data characters are two halves of 32, each eight
// groups of four digits that carry 31 bits, for 31 file bytes a half.
inline constexpr std::size_t kDataChars = 64;
inline constexpr std::size_t kBytesPerLine = 62;
inline constexpr std::size_t kHalfChars = kDataChars / 2;
inline constexpr std::size_t kHalfBytes = kBytesPerLine / 2;
inline constexpr std::size_t kGroupChars = 4;
inline constexpr unsigned kGroupBits = 31;

// Columns 64..66 of a data line: three digits, lowest first, of
// line number << 14 | the low 14 bits of the CRC of columns 0..63.
inline constexpr std::size_t kTagColumn = kDataChars;
inline constexpr unsigned kLineNumberShift = 14;
inline constexpr std::uint16_t kLineCrcMask = (1u << kLineNumberShift) - 1;

// Columns 67..68 of every line: two digits, lowest first, of the low 15
// bits of the CRC of columns 66 down to 0.
inline constexpr std::size_t kCheck2Column = 67;
inline constexpr std::size_t kCheck2Covers = kCheck2Column;
inline constexpr std::uint16_t kCheck2Mask = 0x7FFF;

// Control lines: text in columns 0..61, then the marks; column 66 holds the
// CRC of columns 0..65 modulo 216 (the mini CRC).
inline constexpr std::size_t kControlTextChars = 62;
inline constexpr std::size_t kMarksColumn = kControlTextChars;
inline constexpr std::string_view kMarks = "\xB0\xB1\xB2";
inline constexpr std::size_t kMarkColumn = kMarksColumn + kMarks.size();
inline constexpr char kLongNameFollows = '*';  // in a header's mark column; the long-name line's
inline constexpr char kEndMark = '\xDB';       // no long-name line follows; every footer's
inline constexpr std::size_t kMiniCrcColumn = kMarkColumn + 1;
inline constexpr std::size_t kMiniCrcCovers = kMiniCrcColumn;
static_assert(kMiniCrcColumn == kTagColumn + 2 && kCheck2Column == kMiniCrcColumn + 1);

// The words a header and a footer begin with. A mail system may eat the
// leading blank, which a repair puts back.
inline constexpr std::string_view kHeaderStart = " go_7+.";
inline constexpr std::string_view kFooterStart = " stop_7+.";

// The long-name line: '/' + name, '/' up to the marks.
inline constexpr char kLongNameFill = '/';

// A part has at most 512 lines, numbered from 0 in 9 bits; a set at most 255 parts.
inline constexpr unsigned kMaxLinesPerPart = 512;
inline constexpr unsigned kMaxLineNumber = kMaxLinesPerPart - 1;
inline constexpr unsigned kMaxParts = 255;

}  // namespace karvelon::sevenplus
