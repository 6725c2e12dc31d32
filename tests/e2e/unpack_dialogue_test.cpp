// Two whole dialogues through the launcher with the same base name, as they
// come over the air: the first set's archive holds a link to a directory
// outside, the second's a member under that link's name. Nothing outside the
// starting directory and B changes, and no link is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/operator_run.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tree_snapshot.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dos_archives::ArchiveMember;
using testing_support::snapshot_tree;
using testing_support::TreeEntry;

const fs::path kEncoder = fs::path(KARVELON_BUILD_DIR) / "bin/karvelon-7plus";

// The archive `name` holding members, encoded as one 7PLUS file and placed in
// the starting directory as DATA.7PL.
void receive(const OperatorTree& tree, const std::string& name,
             const std::vector<ArchiveMember>& members) {
    testing_support::TemporaryDirectory scratch;
    testing_support::write_file(scratch.path() / name, dos_archives::zip_archive(members));
    process::ProcessOptions options;
    options.argv = {kEncoder.string(), name};
    options.environment = process::current_environment();
    options.working_directory = scratch.path();
    const process::ProcessResult encoded = process::run_process(options);
    ASSERT_TRUE(encoded.exited() && encoded.exit_code() == 0) << encoded.output;
    const std::string stem = name.substr(0, name.find('.'));
    std::string lower;
    for (char c : stem) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    fs::copy_file(scratch.path() / (lower + ".7pl"), tree.start() / "DATA.7PL");
}

TEST(UnpackDialogue, ALinkFromOneRunIsNeverWrittenThroughByTheNext) {
    OperatorTree tree;
    const fs::path b = tree.start() / "DATA";
    struct Round {
        const char* archive;
        std::vector<ArchiveMember> members;
    };
    const Round rounds[] = {
        {"FIRST.ZIP",
         {{.name = "lnk", .data = tree.target().string(), .mode = 0120777, .declared = {}},
          {.name = "lees.txt", .data = "eerste\n", .mode = 0100644, .declared = {}}}},
        {"SECOND.ZIP",
         {{.name = "lnk/keep.txt", .data = "overschreven\n", .mode = 0100644, .declared = {}}}},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.archive);
        // The operator has put the first set away; its archive stays.
        fs::remove(b / "DATA.7PL");
        receive(tree, round.archive, round.members);
        Choices choices;
        choices.extension = "2";
        choices.extension_value = 2;
        choices.base = "DATA";
        choices.unpack = "j";
        choices.archive = "1";
        choices.archive_value = 1;
        choices.archive_name =
            std::string(round.archive).substr(0, std::string(round.archive).find('.'));
        choices.overwrite_answer = "N";

        const auto before = snapshot_tree(tree.root());
        PtySession session(25, 80);
        session.start(tree.launcher());
        const DialogueResult result = walk_dialogue(session, choices, 60s);
        const auto after = snapshot_tree(tree.root());
        std::string trace = "answered on the way:";
        for (const std::string& question : result.questions) trace += "\n  " + question;
        trace += "\n" + result.screen;
        ASSERT_TRUE(result.ended) << trace;
        EXPECT_EQ(result.missing_prompt, "") << trace;
        for (const std::string& fault : lost_or_changed(tree, choices, before, after)) {
            ADD_FAILURE() << fault << "\n" << trace;
        }
        // B holds no link, and the link's target is as it was.
        for (const auto& [name, entry] : snapshot_tree(b)) {
            EXPECT_NE(entry.kind, TreeEntry::Kind::Link) << name << "\n" << trace;
        }
        EXPECT_EQ(testing_support::names_in(tree.target()), std::vector<std::string>{"keep.txt"});
    }
    EXPECT_EQ(testing_support::read_file(b / "lees.txt"), "eerste\n");
    EXPECT_EQ(testing_support::read_file(b / "lnk" / "keep.txt"), "overschreven\n");
}

}  // namespace
}  // namespace karvelon::pty
