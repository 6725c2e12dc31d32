// Commands over a directory of many entries, which the interpreter lists and
// goes through one entry at a time: every entry once, in listing order, with
// the counts of the whole, directories and links each taken for what they lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(KARVELON_BUILD_DIR) / "libexec/karvelon/karvelon-cmd";
constexpr int kFiles = 1500;  // more than one buffer of output

class ManyFiles : public testing::Test {
  protected:
    void SetUp() override {
        // Made in an order unlike the listing's, names of both cases mixed.
        for (int i = kFiles - 1; i >= 0; --i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "f%04d.p01" : "F%04d.P01", i);
            write_file(root() / name, "12345");
        }
        fs::create_directories(root() / "SUB.P01");
        fs::create_directories(root() / "B");
        fs::create_symlink("SUB.P01", root() / "TODIR.P01");
        fs::create_symlink("F0000.P01", root() / "TOFILE.P01");
        fs::create_symlink("nowhere", root() / "DANGLING.P01");
    }
    const fs::path& root() const { return directory_.path(); }
    ProcessResult run(const std::string& line) const {
        ProcessOptions options;
        options.argv = {kInterpreter.string(), "/C " + line};
        options.environment = current_environment();
        options.working_directory = root();
        return run_process(options);
    }
    static std::string name(int i) {
        char text[32];
        std::snprintf(text, sizeof text, i % 2 ? "f%04d.p01" : "F%04d.P01", i);
        return text;
    }

  private:
    TemporaryDirectory directory_;
};

TEST_F(ManyFiles, WideListingHasEveryEntryOnceInOrderFiveToARow) {
    const ProcessResult result = run("dir/w");
    ASSERT_TRUE(result.exited()) << result.output;
    ASSERT_EQ(result.exit_code(), 0) << result.output;
    std::vector<std::string> shown;
    std::size_t rows = 0;
    const std::string& out = result.output;
    std::size_t start = out.find("\n\n") + 2;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string row = out.substr(start, end - start);
        if (row.find("bestand(en)") != std::string::npos) break;
        ++rows;
        EXPECT_LE(row.size(), 80u) << row;
        for (std::size_t at = 0; at < row.size(); at += 16) {
            std::string cell = row.substr(at, 16);
            shown.push_back(cell.substr(0, cell.find(' ')));
        }
    }
    std::vector<std::string> wanted = {"[.]", "[..]", "[B]", "DANGLING.P01"};
    for (int i = 0; i < kFiles; ++i) wanted.push_back(name(i));
    wanted.insert(wanted.end(), {"[SUB.P01]", "[TODIR.P01]", "TOFILE.P01"});
    EXPECT_EQ(shown, wanted);
    EXPECT_EQ(rows, (wanted.size() + 4) / 5);
    // The dangling link is a file of its link's length; the link to a file
    // counts with that file's size.
    const std::string summary = "     " + std::to_string(kFiles + 2) + " bestand(en)";
    EXPECT_NE(out.find(summary), std::string::npos) << out.substr(out.size() - 200);
    static_assert(kFiles == 1500, "1500 files of 5 bytes, a link of 7 and one of 5");
    const std::string bytes = " 7.512 bytes\n";
    EXPECT_NE(out.find(bytes), std::string::npos) << out.substr(out.size() - 200);
}

TEST_F(ManyFiles, CopyOfAPatternCopiesEveryFileAndNoDirectory) {
    const ProcessResult result = run("copy *.p01 B");
    ASSERT_TRUE(result.exited()) << result.output;
    // The dangling link is no file to copy: reported, and the rest goes on.
    EXPECT_NE(result.output.find("Geen gewoon bestand, overgeslagen - DANGLING.P01"),
              std::string::npos);
    EXPECT_NE(result.output.find(std::to_string(kFiles + 1) + " bestand(en) gekopieerd"),
              std::string::npos)
        << result.output.substr(result.output.size() - 200);
    std::set<std::string> copied;
    for (const auto& entry : fs::directory_iterator(root() / "B")) {
        copied.insert(entry.path().filename().string());
    }
    EXPECT_EQ(copied.size(), static_cast<std::size_t>(kFiles + 1));
    EXPECT_TRUE(copied.contains("TOFILE.P01"));
    EXPECT_FALSE(copied.contains("SUB.P01"));
    EXPECT_FALSE(copied.contains("TODIR.P01"));
    EXPECT_EQ(read_file(root() / "B" / name(kFiles - 1)), "12345");
}

TEST_F(ManyFiles, DelOfAPatternDeletesFilesAndLinksButNoDirectory) {
    const ProcessResult result = run("del *.P01");
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_EQ(result.exit_code(), 0) << result.output;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root())) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"B", "SUB.P01", "TODIR.P01"}));
}

}  // namespace
}  // namespace karvelon::process
