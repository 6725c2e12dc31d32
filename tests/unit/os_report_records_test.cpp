/*
 * Tests the records by which the interpreter reports its directory, a device fault and a
 * plain-text writer to the tool. encode_report writes key=value records that each end in a NUL,
 * and parse_report reads them back and passes over what is damaged or unknown. The number of the
 * descriptor is parsed by parse_report_fd.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "os/report_records.h"
#include "tests/harness/row_name.h"

namespace karvelon::os {
namespace {

using namespace std::string_literals;

TEST(ReportRecords, CwdThenOptionalFaultEachEndedByNul) {
    // The s suffix keeps the NULs inside the literal. As a plain C string the expected text would
    // end at the first one.
    EXPECT_EQ(encode_report("/tmp/x", std::nullopt), "cwd=/tmp/x\0"s);
    EXPECT_EQ(encode_report("/a b\nc", "not-ready"), "cwd=/a b\nc\0fault=not-ready\0"s);
}

TEST(ReportRecords, DescriptorIsPlainDecimalAboveTheStandardThree) {
    struct Case {
        std::string value;
        std::optional<int> fd;
    };
    // 0 to 2 are the standard streams and are refused. So are signs, blanks and trailing
    // characters, and also 1234567890, although it would fit an int.
    const Case cases[] = {
        {"3", 3},
        {"17", 17},
        {"0", std::nullopt},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"5x", std::nullopt},
        {"1234567890", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value: [" + c.value + "]");
        EXPECT_EQ(parse_report_fd(c.value), c.fd);
    }
}

TEST(ParseReport, RecordsAndDamagedInput) {
    using namespace std::string_literals;
    auto r = parse_report("cwd=/tmp/a b\0fault=write-protected\0"s);
    EXPECT_EQ(r.directory, "/tmp/a b");
    EXPECT_EQ(r.fault, "write-protected");

    // The unknown key is skipped, and of two directories the last counts.
    r = parse_report("other=1\0cwd=/x\0cwd=/y\0"s);
    EXPECT_EQ(r.directory, "/y");
    EXPECT_EQ(r.fault, std::nullopt);

    r = parse_report("cwd=/complete\0cwd=/cut-sh"s);  // the last record never ended
    EXPECT_EQ(r.directory, "/complete");

    // No input leaves the directory unset, which is not the same as an empty name.
    r = parse_report(""s);
    EXPECT_EQ(r.directory, std::nullopt);
    r = parse_report("cwd=/with\nnewline\0"s);
    EXPECT_EQ(r.directory, "/with\nnewline");
}

// Both sides of the channel use these records: what the interpreter writes,
// the tool reads back byte for byte, whatever a directory's name holds.
struct WhatIsWrittenIsReadBackCase {
    const char* name;
    std::string directory;
    std::optional<std::string> fault;
};

// A directory's name may hold "=", blanks, newlines and bytes that are no text, as in "/a=b/c d=".
// Only the first "=" of a record can therefore part the key from the value.
const WhatIsWrittenIsReadBackCase kWhatIsWrittenIsReadBackCases[] = {
    {"plain", "/home/op/TEST", std::nullopt},
    {"with a fault", "/mnt/floppy", "write-protected"},
    {"equals signs and spaces", "/a=b/c d=", "read-fault"},
    {"newlines and escape bytes", "/x\ny\x1b[2J\x7f\xff", std::nullopt},
    {"the root", "/", "general-failure"},
};

void PrintTo(const WhatIsWrittenIsReadBackCase& c, std::ostream* out) {
    *out << c.name;
}

// One test per row, so that one runs alone.
class ReportRecordsRoundTrip : public testing::TestWithParam<WhatIsWrittenIsReadBackCase> {};

TEST_P(ReportRecordsRoundTrip, WhatIsWrittenIsReadBack) {
    const WhatIsWrittenIsReadBackCase& c = GetParam();
    SCOPED_TRACE(c.name);
    // The fault is passed as a view into the row's own string, which outlives the call.
    const InterpreterReport read = parse_report(encode_report(
        c.directory, c.fault ? std::optional<std::string_view>(*c.fault) : std::nullopt));
    EXPECT_EQ(read.directory, c.directory);
    EXPECT_EQ(read.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportRecordsRoundTrip,
                         testing::ValuesIn(kWhatIsWrittenIsReadBackCases),
                         [](const testing::TestParamInfo<WhatIsWrittenIsReadBackCase>& row) {
                             return karvelon::testing_support::row_name_in(
                                 kWhatIsWrittenIsReadBackCases, row.index,
                                 [](const WhatIsWrittenIsReadBackCase& c) { return c.name; });
                         });

// The plain-text record names its process and file, and only three whole
// numbers, the first positive, are one.
TEST(ReportRecords, ThePlainTextRecordNamesItsProcessAndFile) {
    // The three numbers are written with "/" between them, and the whole writer is compared after
    // the round trip. Without a writer the field must stay unset.
    const PlainTextWriter writer{4242, 2049, 131077};
    EXPECT_EQ(parse_report(encode_report("/x", std::nullopt, writer)).plain_text, writer);
    EXPECT_EQ(parse_report(encode_report("/x", std::nullopt)).plain_text, std::nullopt);
    for (const std::string value :
         {"", "12", "12/3", "0/1/2", "-5/1/2", "12/3/4x", "x/1/2", " 12/3/4", "12/3/4/5"}) {
        SCOPED_TRACE(value);
        // The closing NUL is added by hand. Without it the record would be dropped as unfinished
        // and its value never tried.
        EXPECT_EQ(parse_report("cwd=/x\0plain="s + value + '\0').plain_text, std::nullopt);
    }
    // Of two the last counts, as for every key.
    EXPECT_EQ(parse_report("plain=12/3/4\0plain=bad\0"s).plain_text, std::nullopt);
}

}  // namespace
}  // namespace karvelon::os
