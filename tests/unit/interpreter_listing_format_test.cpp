/*
 * Pins the exact text of a directory listing: the wide form, the long form, and the header and
 * summary around them. The cases build entries with the two helpers and compare whole strings, so
 * one changed blank or separator fails. format_wide takes all entries at once, while WideListing
 * takes them one by one through add() and needs finish() for the row still open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/listing_format.h"

namespace karvelon::interpreter {
namespace {

ListedEntry file(std::string name, std::uint64_t size = 0) {
    ListedEntry entry;
    entry.name = std::move(name);
    entry.size = size;
    return entry;
}

// Built on file(), so a directory has size 0 and differs only in its flag.
ListedEntry directory(std::string name) {
    ListedEntry entry = file(std::move(name));
    entry.is_directory = true;
    return entry;
}

TEST(WideListing, FiveColumnsOfSixteenWithDirectoriesInBrackets) {
    const std::vector<ListedEntry> entries = {directory("."),    directory(".."),
                                              file("TEST.P01"),  file("TEST.P02"),
                                              file("7PLUS.EXE"), file("AUTO7.EXE")};
    // A name is padded to 16 places and five make a row of 80. The last name of a row gets no
    // padding, so no line ends in blanks.
    EXPECT_EQ(format_wide(entries),
              "[.]             [..]            TEST.P01        TEST.P02        7PLUS.EXE\n"
              "AUTO7.EXE\n");
}

TEST(WideListing, LongNamesTakeWholeColumnsAndWrapBeforeTheRowEnd) {
    // Fifteen characters leave one blank and stay in one column. Sixteen leave none, so that name
    // takes two columns, 32 places. With "c" the row stands at 16 + 32 + 16 = 64, "d" fills the
    // fifth column, and the 40 characters start a new row.
    const std::string fifteen(15, 'a');
    const std::string sixteen(16, 'b');
    const std::vector<ListedEntry> entries = {file(fifteen), file(sixteen), file("c"), file("d"),
                                              file(std::string(40, 'e'))};
    std::string listing = format_wide(entries);
    EXPECT_EQ(listing, fifteen + " " + sixteen + std::string(16, ' ') + "c" + std::string(15, ' ') +
                           "d\n" + std::string(40, 'e') + "\n");
    for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 80u);
    }
    EXPECT_EQ(format_wide({}), "");
}

// A listing of ten thousand names holds one row: each row is given out as
// soon as it is full, and a name that does not fit ends the row before it.
TEST(WideListing, GivesOutEachRowAsSoonAsItIsFull) {
    struct Step {
        ListedEntry entry;
        std::string out;  // what this entry completes
    };
    // "D" fills the fifth column, so its row comes out at once. Later "E" takes 16 places and the
    // 40 characters take three columns, 64 together. The 20 characters need two columns, which
    // would make 96, so the row is given out before that name is placed.
    const Step steps[] = {
        {directory("."), ""},
        {file("A"), ""},
        {file("B"), ""},
        {file("C"), ""},
        {file("D"), "[.]             A               B               C               D\n"},
        {file("E"), ""},
        {file(std::string(40, 'x')), ""},
        {file(std::string(20, 'y')), "E               " + std::string(40, 'x') + "\n"},
        {directory("SUB"), ""},
    };
    WideListing listing;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entry.name);
        std::string out;
        listing.add(step.entry, out);
        EXPECT_EQ(out, step.out);
    }
    std::string last;
    listing.finish(last);
    EXPECT_EQ(last, std::string(20, 'y') + std::string(12, ' ') + "[SUB]\n");
    // The first finish() emptied the open row, so a second one has nothing to give.
    std::string nothing;
    listing.finish(nothing);
    EXPECT_EQ(nothing, "");
}

TEST(LongListing, DateTimeSizeOrDirThenName) {
    // tm_mon counts from 0 and tm_year from 1900, so 2 and 124 are shown as 03 and 2024.
    ListedEntry big = file("DATA.ZIP", 1234567);
    big.modified.tm_mday = 5;
    big.modified.tm_mon = 2;  // March
    big.modified.tm_year = 124;
    big.modified.tm_hour = 9;
    big.modified.tm_min = 7;
    ListedEntry sub = directory("SUB");
    sub.modified = big.modified;
    const std::vector<ListedEntry> entries = {sub, big};
    // The entries keep the order given. "<DIR>" and the size fill a field of the same width, so
    // the names begin in the same column.
    EXPECT_EQ(format_long(entries),
              "05-03-2024  09:07  <DIR>          SUB\n"
              "05-03-2024  09:07       1.234.567 DATA.ZIP\n");
}

TEST(Summary, CountsBytesAndFreeSpaceWithDutchGrouping) {
    EXPECT_EQ(group_thousands(0), "0");
    // 999 and 1000 lie on either side of the first separator.
    EXPECT_EQ(group_thousands(999), "999");
    EXPECT_EQ(group_thousands(1000), "1.000");
    EXPECT_EQ(group_thousands(1234567), "1.234.567");
    EXPECT_EQ(format_summary(3, 1024, 5000000),
              "        3 bestand(en)          1.024 bytes\n"
              "                           5.000.000 bytes vrij\n");
    EXPECT_EQ(format_header("/tmp/x"), " Map van /tmp/x\n\n");
}

}  // namespace
}  // namespace karvelon::interpreter
