// Whole dialogues through the launcher with answers drawn at random: base
// names from the operator's known slips, names of files that are there and
// random printable text, random choices at every menu. After each dialogue
// no file of the operator's may be lost. The suite runs a short, fixed-seed
// version; KARVELON_SOAK_SEED, KARVELON_SOAK_COUNT and KARVELON_SOAK_FROM
// run more (scripts/soak), KARVELON_SOAK_VERBOSE=1 lists every dialogue's
// answers, KARVELON_SOAK_DEADLINE_MS sets the time a dialogue may take before
// it counts as hung (30 s), and a failure names the seed and dialogue that
// replay it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/operator_run.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::snapshot_tree;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

constexpr std::uint64_t kDefaultSeed = 20261223;
constexpr int kDefaultCount = 20;

std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read before any thread
    if (value == nullptr || *value == '\0') return fallback;
    return std::stoull(value);
}

// Long enough that "copy B.7pl B" is cut at 255 characters.
constexpr std::string_view kLongName =
    "LongNameOfAReceivedSetThatKeepsOnGoingAndGoingPastWhatAnyoneWouldTypeAtThePrompt"
    "ButAnOperatorPastedItWholeFromTheMailboxAgain";

// Slips that have cost files before, and their neighbours.
constexpr std::string_view kSlips[] = {
    "data", "data.p01", "DATA.P02", "HELLO", "HELLO.7PL", "hello.7pl", "TEST", "test", "TEST.7PL",
    "LINK", "", " ", "  ", ".", "..", "\\", "notes.txt", "*", "*.*", "?", "data,X", "  data",
    "data ", "7plus.exe", "auto7.exe", ".profile", ".p1", "a.pdf", "TEST ", "LINK.", "...", "d*",
    "ARCHIVE", "archive", "ARCHIVE.7PL", "LINK.7PL", "readme.txt",
    // Paths that stay inside the test's tree: through the link and back,
    // up and down again.
    "LINK\\..", "LINK\\", "..\\start", ".\\data", "..\\start\\data", "LINK\\..\\data",
    // Names that read as a name and a switch, or hold one, and a Linux path.
    "notes.txt /y", "..\\notes.txt /y", "data/y", "readme.txt/v", "a/b", "data /y", "TEST/Y",
    // Sets beside files of the operator's that a pattern reaches too, a set
    // that carries 7plus.exe, and a read-only file under the base name.
    "report", "REPORT", "7plus", "exact", "notes", kLongName};

// Printable, without the path separators, which would reach outside the test's
// own tree, and without the double quote, which the line input reads apart.
constexpr std::string_view kNameCharacters = "abcdpTESXYZ0179 .-_*?!#$%&()+;=@^~'{}[],<>|:";

struct Option {
    std::string_view typed;
    int value;  // the choice number the tool reads from it
};
// Mostly the two that decode, so that most dialogues reach the commands.
constexpr Option kExtensions[] = {{"1", 1},   {"2", 2},   {"1", 1},   {"2", 2},   {"1", 1},
                                  {"2", 2},   {"1", 1},   {"2", 2},   {"3", 3},   {"0", 0},
                                  {"P01", 0}, {"7PL", 7}, {" 2", 2},  {"1,2", 1}, {"2.4", 2},
                                  {"", 0},    {"-1", -1}, {"1.5", 2}, {"0.5", 0}};
// ZIP most often: the received archive is one.
constexpr Option kArchives[] = {{"1", 1}, {"1", 1}, {"1", 1}, {"2", 2},
                                {"3", 3}, {"4", 4}, {"5", 5}, {"0", 0}};
constexpr std::string_view kYesNo[] = {"n", "n", "j", "j", "J", " j", "ja", "", "N", "j,n"};
// Archives that a received set may hold, in the cases an operator types.
constexpr std::string_view kArchiveNames[] = {"archive", "ARCHIVE", "Archive", "data", "hello"};
// Names of programs that may safely be started from the EXE choice: none of
// the random text, which could name any program on the machine.
constexpr std::string_view kProgramNames[] = {"", "auto7", "SETUP", "data", "hello", "TEST"};

// Whether name begins with prefix, letters compared without regard to case.
bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

class Draw {
  public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine_); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T& one_of(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }
    std::string text() {
        std::string result(static_cast<std::size_t>(1 + below(14)), ' ');
        for (char& c : result)
            c = kNameCharacters[static_cast<std::size_t>(
                below(static_cast<int>(kNameCharacters.size())))];
        return result;
    }

  private:
    std::mt19937_64 engine_;
};

// A starting directory with some of the sets and files that the slips are
// about, drawn anew for each dialogue. Whether B's own earlier files are
// laid out: a yes to auto7's question may then replace them.
bool furnish(const OperatorTree& tree, Draw& draw) {
    const fs::path start = tree.start();
    bool earlier_b = false;
    if (draw.chance(25)) {
        // A received report set beside the operator's own report.pdf and
        // report.py, which "copy report.p*" takes along.
        receive_set(start, "report.pdf", numbered_lines("%PDF the sender's report", 300),
                    {"-sp", "2"});
        write_file(start / "report.pdf", "%PDF the operator's older report\n");
        write_file(start / "report.py", "print('the operator')\n");
    }
    if (draw.chance(20)) {
        // A set that decodes to a new 7plus.exe.
        receive_set(start, "7plus.exe", numbered_lines("MZ the new version", 20), {});
    }
    if (draw.chance(20)) {
        // A set of twenty parts whose fourth is still on its way.
        for (const auto& part : fs::directory_iterator(kFixtures / "many")) {
            if (part.path().filename() != "exact.p04") {
                fs::copy_file(part.path(), start / part.path().filename());
            }
        }
    }
    if (draw.chance(30)) {
        write_file(start / "notes", "read-only notes\n");
        fs::permissions(start / "notes",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    if (draw.chance(30)) write_file(tree.parent() / "notes.txt", "the parent's notes\n");
    if (draw.chance(20)) write_file(start / "data", "a file named like the set\n");
    if (draw.chance(70)) {
        for (const char* part : {"data.p01", "data.p02", "data.p03"}) {
            fs::copy_file(kFixtures / "data" / part, start / part);
        }
    }
    if (draw.chance(60)) fs::copy_file(kFixtures / "hello/hello.7pl", start / "HELLO.7PL");
    if (draw.chance(40)) {
        fs::copy_file(kFixtures / "hello/hello.7pl", start / "TEST.7PL");
        write_file(start / "TEST", "notes under the set's name\n");
    }
    if (draw.chance(30)) {
        write_file(start / "TEST.P01", "the upper-case twin\n");
        write_file(start / "test.p01", "the lower-case twin\n");
    }
    if (draw.chance(50)) write_file(start / "notes.txt", "my notes\n");
    if (draw.chance(50)) {
        write_file(start / "a.pdf", "%PDF-1.4\n");
        write_file(start / "b.png", "\x89PNG\r\n");
        write_file(start / "c.py", "print('c')\n");
    }
    if (draw.chance(50)) {
        write_file(start / ".profile", "PATH=$HOME/bin:$PATH\n");
        write_file(start / ".p1", "hidden\n");
    }
    if (draw.chance(25)) {
        // What an earlier run left: B with an older part and a decoded file
        // that the operator has since changed.
        if (!fs::exists(start / "data")) {
            fs::create_directory(start / "data");
            write_file(start / "data/data.p01", "an older part one\n");
            write_file(start / "data/data.bin", "the operator's own data.bin\n");
            earlier_b = true;
        }
    }
    if (draw.chance(40)) {
        // A ZIP archive received, beside a file of the operator's that one of
        // its members would replace.
        fs::copy_file(kFixtures / "archive-7pl/archive.7pl", start / "ARCHIVE.7PL");
        write_file(start / "readme.txt", "the operator's own readme\n");
    }
    if (draw.chance(40)) {
        fs::create_directory_symlink("../../elsewhere/target", start / "LINK");
        fs::copy_file(kFixtures / "archive-7pl/archive.7pl", start / "LINK.7PL");
        write_file(tree.target() / "readme.txt", "the link target's own readme\n");
    }
    return earlier_b;
}

Choices draw_choices(const OperatorTree& tree, Draw& draw, bool earlier_b) {
    Choices c;
    // At a companion's failure pause the operator may save the late part or,
    // in another window, remove B.
    const int at_pause = draw.below(4);
    const fs::path start = tree.start();
    c.at_failure_pause = [at_pause, start] {
        if (at_pause == 0 && !fs::exists(start / "exact.p04") && fs::exists(start / "exact.p01")) {
            fs::copy_file(kFixtures / "many/exact.p04", start / "exact.p04");
        }
    };
    c.decode = draw.chance(90) ? "j" : std::string(draw.one_of(kYesNo));
    const Option& extension = draw.one_of(kExtensions);
    c.extension = extension.typed;
    c.extension_value = extension.value;
    const int kind = draw.below(10);
    if (kind < 5) {
        c.base = draw.one_of(kSlips);
    } else if (kind < 8) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree.start())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        c.base = names[static_cast<std::size_t>(draw.below(static_cast<int>(names.size())))];
    } else {
        c.base = draw.text();
    }
    const std::string typed = c.base_name();
    // A yes to auto7 only where it decodes in a B that this run makes, so
    // that it can replace nothing but this run's copies: after a failed
    // "cd B" it decodes in the start, where a yes may replace the operator's
    // own file, as the operator then asked.
    const bool fresh_b = !typed.empty() && typed.find_first_of("\\/. *?,\"") == std::string::npos &&
                         !fs::exists(fs::symlink_status(start / typed));
    c.decoder_overwrite_answer = !earlier_b && fresh_b && draw.chance(50) ? "j" : "n";
    // Only a plain name below the start that this run makes, never a path
    // out of the tree nor a directory of the operator's.
    if (at_pause == 1 && fresh_b) {
        // While the files named like B are still in the start: after their
        // delete B holds the only copy, and removing it would be the test's
        // own loss, not the tool's.
        std::vector<fs::path> named_like_b;
        for (const auto& entry : fs::directory_iterator(start)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > typed.size() && starts_with_ignoring_case(name, typed + ".")) {
                named_like_b.push_back(entry.path());
            }
        }
        c.at_failure_pause = [start, typed, named_like_b] {
            for (const fs::path& file : named_like_b) {
                if (!fs::exists(fs::symlink_status(file))) return;
            }
            std::error_code ignored;
            fs::remove_all(start / typed, ignored);
        };
    }
    c.unpack = draw.one_of(kYesNo);
    const Option& archive = draw.one_of(kArchives);
    c.archive = archive.typed;
    c.archive_value = archive.value;
    if (c.archive_value == 4) {
        c.archive_name = draw.one_of(kProgramNames);
    } else if (draw.chance(60)) {
        c.archive_name = draw.one_of(kArchiveNames);
    } else {
        c.archive_name = draw.chance(50) ? std::string(draw.one_of(kSlips)) : draw.text();
    }
    return c;
}

TEST(OperatorSoak, RandomDialoguesLoseNoFile) {
    const std::uint64_t seed = setting("KARVELON_SOAK_SEED", kDefaultSeed);
    const auto count = static_cast<int>(setting("KARVELON_SOAK_COUNT", kDefaultCount));
    const auto from = static_cast<int>(setting("KARVELON_SOAK_FROM", 0));
    std::cout << "soak seed " << seed << ", dialogues " << from << " to " << from + count - 1
              << std::endl;
    const bool verbose = setting("KARVELON_SOAK_VERBOSE", 0) != 0;
    const std::chrono::milliseconds deadline(setting("KARVELON_SOAK_DEADLINE_MS", 30000));
    int failed = 0;
    int hung = 0;
    for (int dialogue = from; dialogue < from + count; ++dialogue) {
        // Each dialogue draws from its own stream, so one can be replayed alone.
        Draw draw(seed * 1000003 + static_cast<std::uint64_t>(dialogue));
        OperatorTree tree;
        const bool earlier_b = furnish(tree, draw);
        const Choices choices = draw_choices(tree, draw, earlier_b);
        const std::string replay = "KARVELON_SOAK_SEED=" + std::to_string(seed) +
                                   " KARVELON_SOAK_FROM=" + std::to_string(dialogue) +
                                   " KARVELON_SOAK_COUNT=1: " + choices.replay();
        SCOPED_TRACE(replay);

        const auto before = snapshot_tree(tree.root());
        DialogueResult result;
        std::vector<std::string> faults;
        {
            const RootLitter litter(tree);
            PtySession session(25, 80);
            session.start(tree.launcher());
            result = walk_dialogue(session, choices, deadline);
            faults = litter.changes();
        }
        for (const std::string& fault :
             lost_or_changed(tree, choices, before, snapshot_tree(tree.root()))) {
            faults.push_back(fault);
        }
        if (!result.ended) {
            faults.push_back("the tool did not end in time; waiting for " + result.missing_prompt);
        } else if (!result.status || !result.status->exited_with(0)) {
            faults.push_back("the tool did not end with status 0");
        } else if (!result.missing_prompt.empty()) {
            faults.push_back("the tool ended before " + result.missing_prompt);
        }
        if (verbose) {
            std::cout << "dialogue " << dialogue << ": " << choices.replay() << " -> "
                      << (faults.empty() ? "kept" : "FAULT") << std::endl;
            for (const std::string& question : result.questions) {
                std::cout << "  answered " << question << std::endl;
            }
        }
        if (faults.empty()) continue;
        ++failed;
        std::string message = "dialogue " + std::to_string(dialogue) + ":";
        for (const std::string& fault : faults) message += "\n  " + fault;
        message += "\nanswered on the way:";
        for (const std::string& question : result.questions) message += "\n  " + question;
        ADD_FAILURE() << message << "\n" << result.screen;
        // Hanging dialogues would take the rest of the time; two tell enough.
        if (!result.ended && ++hung == 2) break;
    }
    std::cout << "soak seed " << seed << ": " << failed << " of " << count
              << " dialogues lost or changed files" << std::endl;
}

}  // namespace
}  // namespace karvelon::pty
