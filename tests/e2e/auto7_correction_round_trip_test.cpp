// The round trip of a damaged set: auto7 keeps what it decoded and writes the
// error report for the sender; the sender's correction file, put beside the
// parts, is applied by auto7 with no argument, the parts still in place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"

namespace {

namespace fs = std::filesystem;
using karvelon::process::ProcessOptions;
using karvelon::process::ProcessResult;
using karvelon::process::run_process;
using karvelon::testing_support::names_in;
using karvelon::testing_support::read_file;
using karvelon::testing_support::TemporaryDirectory;

const fs::path kAuto7 = fs::path(karvelon::testing_support::kAuto7Path);
const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

ProcessResult auto7_in(const fs::path& dir) {
    ProcessOptions options;
    options.argv = {kAuto7.string()};
    options.environment = {"TZ=UTC", std::string("PATH=") + karvelon::testing_support::kSystemPath};
    options.working_directory = dir;
    return run_process(options);
}

TEST(Auto7CorrectionRoundTrip, CorrectionBesideThePartsIsAppliedWithoutAName) {
    for (bool upper_case : {false, true}) {
        SCOPED_TRACE(upper_case ? "upper case" : "lower case");
        auto named = [&](const std::string& name) { return upper_case ? upper(name) : name; };
        TemporaryDirectory dir;
        for (const char* part : {"data.p01", "data.p02", "data.p03"})
            fs::copy_file(kFixtures / "damaged" / part, dir.path() / named(part));

        // Received: two lines missing; the report goes back to the sender.
        ProcessResult first = auto7_in(dir.path());
        EXPECT_EQ(first.exit_code(), 3) << first.output;
        EXPECT_NE(first.output.find("Niet gelukt: 2 regels ontbreken (deel 1 en 2). Stuur " +
                                    named("data.err") + " naar de afzender.\n"),
                  std::string::npos)
            << first.output;
        EXPECT_EQ(read_file(dir.path() / named("data.err")),
                  read_file(kFixtures / "damaged/produced/data.err"));
        EXPECT_FALSE(fs::exists(dir.path() / "data.bin"));

        // The sender's correction arrives and is put beside the parts.
        fs::copy_file(kFixtures / "correction/data.cor", dir.path() / named("data.cor"));
        ProcessResult second = auto7_in(dir.path());
        EXPECT_EQ(second.exit_code(), 0) << second.output;
        EXPECT_NE(second.output.find(named("data.cor") + ": 2 regels ingevuld.\n"),
                  std::string::npos)
            << second.output;
        EXPECT_TRUE(read_file(dir.path() / "data.bin") ==
                    read_file(kFixtures / "originals/data.bin"));
        // The kept state is gone; the parts, the report and the correction stay.
        std::vector<std::string> expected = {named("data.cor"), named("data.err"),
                                             named("data.p01"), named("data.p02"),
                                             named("data.p03"), "data.bin"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(dir.path()), expected);
    }
}

TEST(Auto7CorrectionRoundTrip, TwoSpellingsOfTheCorrectionAreRefusedNotGuessed) {
    TemporaryDirectory dir;
    for (const char* part : {"data.p01", "data.p02", "data.p03"})
        fs::copy_file(kFixtures / "damaged" / part, dir.path() / part);
    ASSERT_EQ(auto7_in(dir.path()).exit_code(), 3);
    // A correction file that names its file in two spellings is a guess.
    fs::copy_file(kFixtures / "correction/data.cor", dir.path() / "data.cor");
    fs::copy_file(kFixtures / "correction/data.cor", dir.path() / "DATA.COR");
    auto before = names_in(dir.path());
    ProcessResult run = auto7_in(dir.path());
    EXPECT_EQ(run.exit_code(), 2) << run.output;
    EXPECT_NE(run.output.find("staat er in meer dan een schrijfwijze"), std::string::npos)
        << run.output;
    EXPECT_EQ(names_in(dir.path()), before);
}

}  // namespace
