// The launcher alone, in an installation of its own whose "tool" prints what
// it was started with: its arguments (a script), or its environment exactly
// as received (env itself, since a shell would add to it and reorder it).
// The launcher's own arguments: --help and --version, nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using process::ProcessOptions;
using process::run_process;

// Used only as the source that Installation copies, so the tests run the copy and never the file
// in the build tree.
const fs::path kLauncher = KARVELON_BUILD_DIR "/bin/karvelon";

// prefix/bin/karvelon and prefix/libexec/karvelon/karvelon, as installed.
class Installation {
  public:
    enum class Tool { arguments, environment };
    // Lays out the folders first, since the copy, the link and the script below need their parent
    // folders to exist. The companions folder stays empty: the tests look only at its path.
    explicit Installation(Tool tool = Tool::arguments) {
        fs::create_directories(bin());
        fs::create_directories(libexec() / "companions");
        // A copy and not a link: the launcher finds its installation from the file a link leads
        // to, so a link would take it to the build tree.
        fs::copy_file(kLauncher, bin() / "karvelon");
        if (tool == Tool::environment) {
            fs::create_symlink("/usr/bin/env", libexec() / "karvelon");
        } else {
            // The bare "for a" walks over the script's arguments, one line each, and the brackets
            // make even an empty argument visible. Without arguments only the argv0 line comes
            // out.
            write_script(libexec() / "karvelon",
                         "printf 'argv0=%s\\n' \"$0\"\n"
                         "for a; do printf 'arg=[%s]\\n' \"$a\"; done\n");
        }
    }
    fs::path bin() const { return root_.path() / "bin"; }
    fs::path libexec() const { return root_.path() / "libexec" / "karvelon"; }
    const fs::path& root() const { return root_.path(); }

  private:
    // Initialised before the constructor's body, which already builds its paths from it through
    // bin() and libexec().
    TemporaryDirectory root_;
};

// Starts the program directly, with its path as argv[0]. The output in the result holds standard
// error as well as standard output, so a test that must tell them apart has to drop one itself.
process::ProcessResult run(const fs::path& program, std::vector<std::string> arguments,
                           std::vector<std::string> environment) {
    ProcessOptions options;
    options.argv = {program.string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = std::move(environment);
    return run_process(options);
}

// Keeps empty lines but drops text after the last newline: "a\n\nb" gives "a" and "". An
// unfinished last line therefore shows up as a missing entry in a comparison.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<std::string> environment;
    // The environment the tool must see; @ stands for the libexec folder.
    std::vector<std::string> expected;
};

// The search starts again from the front after each replacement, so the folder's path must not
// contain an @ itself, or the loop would not end. With /t as the folder, "PATH=@/companions:/bin"
// becomes "PATH=/t/companions:/bin".
std::string expand(std::string text, const std::string& libexec) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, libexec);
    }
    return text;
}

TEST(Launcher, HandsOnTheEnvironmentWithOnlyPathAndAMissingComspecChanged) {
    // The order counts, as whole lists are compared: a PATH already there is changed in its place,
    // while missing variables go to the end, PATH before COMSPEC. An empty PATH gains no colon,
    // because an empty entry in a search path means the current directory.
    const std::vector<Case> cases = {
        {"nothing set", {"HOME=/h"}, {"HOME=/h", "PATH=@/companions", "COMSPEC=@/karvelon-cmd"}},
        {"a PATH",
         {"A=1", "PATH=/usr/bin:/bin", "B=two words"},
         {"A=1", "PATH=@/companions:/usr/bin:/bin", "B=two words", "COMSPEC=@/karvelon-cmd"}},
        {"an empty PATH", {"PATH="}, {"PATH=@/companions", "COMSPEC=@/karvelon-cmd"}},
        {"the operator's COMSPEC",
         {"COMSPEC=/opt/cmd", "PATH=/bin"},
         {"COMSPEC=/opt/cmd", "PATH=@/companions:/bin"}},
        {"an empty COMSPEC is set all the same",
         {"PATH=/bin", "COMSPEC="},
         {"PATH=@/companions:/bin", "COMSPEC="}},
        {"a name that only begins like PATH",
         {"PATHX=1", "PATH=/bin"},
         {"PATHX=1", "PATH=@/companions:/bin", "COMSPEC=@/karvelon-cmd"}},
    };
    Installation installation(Installation::Tool::environment);
    // The launcher hands on resolved paths, so the expected ones are resolved too; otherwise a
    // temporary folder reached through a link would make equal places differ.
    const std::string libexec = fs::canonical(installation.libexec()).string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No arguments here: env would take them for assignments or a program to run instead of
        // printing what it received.
        const auto result = run(installation.bin() / "karvelon", {}, c.environment);
        ASSERT_TRUE(result.exited()) << result.output;
        EXPECT_EQ(result.exit_code(), 0) << result.output;
        std::vector<std::string> expected;
        for (const std::string& entry : c.expected) expected.push_back(expand(entry, libexec));
        EXPECT_EQ(lines(result.output), expected);
    }
}

constexpr const char* kUsage = "Gebruik: karvelon [--help | --version]";

// The two questions every program answers, and anything else refused with the
// usage line on standard error; none of them starts the tool.
TEST(Launcher, AnswersHelpAndVersionAndRefusesAnyOtherArgument) {
    // An empty list is a check as well: that stream must stay silent.
    struct ArgumentCase {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> out;  // standard output
        std::vector<std::string> err;  // standard error
    };
    // The number of arguments is judged before their meaning, so "--help x" and "--version --help"
    // are refused although each begins with a valid question.
    const std::vector<ArgumentCase> cases = {
        {"help",
         {"--help"},
         0,
         {kUsage, "Zonder argument begint de dialoog: een ontvangen 7PLUS-bestandsset decoderen",
          "en het archief uitpakken. Alles daarover: man karvelon"},
         {}},
        {"version", {"--version"}, 0, {"karvelon " KARVELON_VERSION}, {}},
        {"an unknown option", {"-x"}, 2, {}, {"karvelon: onbekend argument: -x", kUsage}},
        {"a file name", {"TEST.P01"}, 2, {}, {"karvelon: onbekend argument: TEST.P01", kUsage}},
        {"an empty argument", {""}, 2, {}, {"karvelon: onbekend argument: ", kUsage}},
        {"a near miss", {"--helpme"}, 2, {}, {"karvelon: onbekend argument: --helpme", kUsage}},
        {"help and more", {"--help", "x"}, 2, {}, {"karvelon: te veel argumenten", kUsage}},
        {"both questions",
         {"--version", "--help"},
         2,
         {},
         {"karvelon: te veel argumenten", kUsage}},
    };
    // This tool prints an argv0 line whenever it runs, which would break the exact comparison of
    // standard output below.
    Installation installation;
    const fs::path launcher = installation.bin() / "karvelon";
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stream apart: the shell drops the other one.
        for (const auto& [drop, expected] :
             {std::pair{"2>/dev/null", &c.out}, std::pair{">/dev/null", &c.err}}) {
            SCOPED_TRACE(drop);
            // The word after the script becomes $0, the launcher, and the rest becomes "$@", whose
            // quotes keep an empty argument alive. With exec the launcher replaces the shell, so
            // the status is its own.
            std::vector<std::string> arguments = {"-c", std::string("exec \"$0\" \"$@\" ") + drop,
                                                  launcher.string()};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const auto result = run("/bin/sh", arguments, {});
            ASSERT_TRUE(result.exited()) << result.output;
            // Checked in both runs of a case, so the status must not depend on which stream is
            // dropped.
            EXPECT_EQ(result.exit_code(), c.status) << result.output;
            EXPECT_EQ(lines(result.output), *expected);
        }
    }
}

// In a terminal just the same: the answer, no screen of the tool's.
TEST(Launcher, AnswersHelpInATerminalWithoutStartingTheTool) {
    Installation installation;
    PtySession session(25, 80);
    session.start({.program = (installation.bin() / "karvelon").string(),
                   .arguments = {"--help"},
                   .environment = terminal_environment(),
                   .working_directory = installation.root(),
                   .stdout_file = {}});
    const auto status = session.wait_for_exit();
    ASSERT_TRUE(status.has_value()) << session.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    const std::string last = "en het archief uitpakken. Alles daarover: man karvelon";
    EXPECT_EQ(session.text(1, 1, static_cast<int>(std::string_view(kUsage).size())), kUsage)
        << session.dump();
    EXPECT_EQ(session.text(3, 1, static_cast<int>(last.size())), last) << session.dump();
    // Three lines, none wider than 80 columns, leave the cursor at the start of row 4; a wrapped
    // or extra line would put it lower.
    EXPECT_EQ(session.cursor(), (Position{4, 1})) << session.dump();
    EXPECT_EQ(session.output().find("argv0="), std::string::npos) << session.dump();
}

TEST(Launcher, StartsTheToolWithNoArguments) {
    Installation installation;
    const auto result = run(installation.bin() / "karvelon", {}, {});
    ASSERT_TRUE(result.exited());
    const std::string libexec = fs::canonical(installation.libexec()).string();
    // Comparing the whole list also proves that no argument was passed, since each would add an
    // arg line.
    EXPECT_EQ(lines(result.output), (std::vector<std::string>{"argv0=" + libexec + "/karvelon"}));
}

// Through a symbolic link elsewhere, and with argv[0] naming something else,
// the launcher still finds its own installation.
TEST(Launcher, FindsItsInstallationFromItsOwnFile) {
    Installation installation;
    TemporaryDirectory elsewhere;
    // Neither the link's name nor its folder helps: no libexec lies beside it, so a search from
    // the path as typed would fail.
    fs::create_symlink(installation.bin() / "karvelon", elsewhere.path() / "kv");
    const std::string libexec = fs::canonical(installation.libexec()).string();
    for (const fs::path& program : {elsewhere.path() / "kv", installation.bin() / "karvelon"}) {
        SCOPED_TRACE(program.string());
        const auto result = run(program, {}, {});
        ASSERT_TRUE(result.exited());
        EXPECT_EQ(result.exit_code(), 0);
        // Guards the [0] below, which is undefined on an empty list.
        ASSERT_FALSE(lines(result.output).empty()) << result.output;
        EXPECT_EQ(lines(result.output)[0], "argv0=" + libexec + "/karvelon");
    }
}

TEST(Launcher, SaysSoWhenTheToolIsMissing) {
    Installation installation;
    // Only the tool goes; its folder stays, so this is the case of a single missing file.
    fs::remove(installation.libexec() / "karvelon");
    const auto result = run(installation.bin() / "karvelon", {}, {});
    ASSERT_TRUE(result.exited());
    // 127 is also what a shell returns for a command it cannot find.
    EXPECT_EQ(result.exit_code(), 127);
    EXPECT_NE(result.output.find("karvelon: kan "), std::string::npos) << result.output;
    // Only the end of the path is matched, as the part before it changes with the temporary
    // folder.
    EXPECT_NE(result.output.find("/libexec/karvelon/karvelon niet starten: niet gevonden"),
              std::string::npos)
        << result.output;

    // Now the folder is gone too, and the launcher must still end with the same status and message
    // instead of failing on the missing path.
    fs::remove_all(installation.root() / "libexec");
    const auto gone = run(installation.bin() / "karvelon", {}, {});
    ASSERT_TRUE(gone.exited());
    EXPECT_EQ(gone.exit_code(), 127);
    EXPECT_NE(gone.output.find("niet gevonden"), std::string::npos) << gone.output;
}

}  // namespace
}  // namespace karvelon::pty
