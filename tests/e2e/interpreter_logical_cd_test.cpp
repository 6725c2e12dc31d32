// cd follows the way by name: ".." after a symbolic link returns to the
// directory that holds the link, the starting directory is taken from PWD
// when PWD names the working directory, and the directory reported to the
// tool is that logical one.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"

namespace karvelon::process {
namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

const fs::path kInterpreter = fs::path(testing_support::kInterpreterPath);

// root/start holds LINK -> root/away/real, a file and a directory; the link's
// target's parent holds other files.
class LogicalCd : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(start() / "SUB");
        fs::create_directories(root() / "away" / "real" / "Deeper");
        fs::create_symlink(root() / "away" / "real", start() / "LINK");
        write_file(start() / "data.p01", "part");
    }
    const fs::path& root() const { return fixture_.path(); }
    fs::path start() const { return root() / "start"; }

    // The line run in `directory` with PWD as given (nullopt: none).
    ProcessResult run(const fs::path& directory, std::optional<std::string> pwd,
                      const std::string& line, bool interactive = false) {
        ProcessOptions options;
        options.argv = {kInterpreter.string()};
        if (interactive) {
            options.input = line;
        } else {
            options.argv.push_back("/C " + line);
        }
        options.environment = without_variable(current_environment(), "PWD");
        if (pwd) options.environment = with_variable(options.environment, "PWD", *pwd);
        options.working_directory = directory;
        options.report_channel = true;
        return run_process(options);
    }

  private:
    TemporaryDirectory fixture_;
};

TEST_F(LogicalCd, DotDotReturnsToTheDirectoryThatHoldsTheLink) {
    const std::string link = (start() / "LINK").string();
    struct Case {
        const char* what;
        fs::path directory;
        std::optional<std::string> pwd;
        std::string line;
        bool interactive;
        std::string ends_in;
        bool succeeds;
    };
    const Case cases[] = {
        {"in and out again in one session", start(), std::nullopt, "cd LINK\ncd..\n", true,
         start().string(), true},
        {"in through the link, in any case", start(), std::nullopt, "cd link", false, link, true},
        {"into a directory below the link", start(), std::nullopt, "cd LINK\\deeper", false,
         link + "/Deeper", true},
        {"out of it by name", start(), std::nullopt, "cd LINK\\Deeper\\..\\..", false,
         start().string(), true},
        {"started inside the link, PWD says so", start() / "LINK", link, "cd..", false,
         start().string(), true},
        {"PWD with repeated slashes is still the same place", start() / "LINK",
         start().string() + "//LINK/", "cd..", false, start().string(), true},
        {"a stale PWD is not believed", start() / "LINK", start().string(), "cd..", false,
         (root() / "away").string(), true},
        {"a PWD with .. is not believed", start() / "LINK", link + "/../LINK", "cd..", false,
         (root() / "away").string(), true},
        {"a relative PWD is not believed", start() / "LINK", "start/LINK", "cd..", false,
         (root() / "away").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessResult result = run(c.directory, c.pwd, c.line, c.interactive);
        ASSERT_TRUE(result.exited()) << result.output;
        EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
        EXPECT_EQ(result.record("cwd"), c.ends_in) << result.output;
    }
}

// The names that a slip of the operator's makes of "cd B": each either fails
// and leaves the directory where it was, or goes where DOS would go.
TEST_F(LogicalCd, OddNamesFailOrGoWhereDosGoes) {
    struct Case {
        const char* what;
        std::string line;
        std::string ends_in;
        bool succeeds;
        std::string output;
    };
    const Case cases[] = {
        {"empty name shows the directory", "cd ", start().string(), true, start().string() + "\n"},
        {"a space shows the directory", "cd  ", start().string(), true, start().string() + "\n"},
        {"dot stays", "cd .", start().string(), true, ""},
        {"dot dot goes up", "cd ..", root().string(), true, ""},
        {"backslash goes to the root", "cd \\", "/", true, ""},
        {"a file is no directory", "cd data.p01", start().string(), false,
         "Ongeldige map - data.p01\n"},
        {"a missing name", "cd data", start().string(), false, "Ongeldige map - data\n"},
        {"shown through the link", "cd LINK\ncd\n", start().string() + "/LINK", true,
         start().string() + "/LINK\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool interactive = c.line.find('\n') != std::string::npos;
        ProcessResult result = run(start(), start().string(), c.line, interactive);
        ASSERT_TRUE(result.exited()) << result.output;
        EXPECT_EQ(result.exit_code() == 0, c.succeeds) << result.output;
        EXPECT_EQ(result.record("cwd"), c.ends_in) << result.output;
        if (interactive) {
            EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
        } else {
            EXPECT_EQ(result.output, c.output);
        }
    }
}

// What is shown and handed on goes by the same name: the listing's header,
// and the PWD of a program started after the cd.
TEST_F(LogicalCd, ListingAndProgramsSeeTheDirectoryByName) {
    const std::string link = (start() / "LINK").string();
    ProcessResult result = run(start(), start().string(), "cd LINK\ndir/w\n/usr/bin/env\n", true);
    ASSERT_TRUE(result.exited()) << result.output;
    EXPECT_NE(result.output.find(" Map van " + link + "\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\nPWD=" + link + "\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.record("cwd"), link);
}

}  // namespace
}  // namespace karvelon::process
