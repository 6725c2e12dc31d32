// Ordinary slips of an operator, each one whole run through the launcher
// with the real interpreter, auto7 and companions, in a starting directory
// that also holds the operator's own 7plus.exe and auto7.exe, beside a parent
// and a directory elsewhere with files of the same names. Whatever is typed,
// no file of the operator's may be lost; a run without a slip still moves the
// set into its directory, decodes it there and clears it from the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/operator_run.h"
#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::snapshot_tree;

const fs::path kFixtures = fs::path(KARVELON_FIXTURE_DIR) / "7plus";

struct ReceivedFile {
    const char* fixture;  // under the 7PLUS fixtures; null: a part of many/
    const char* name;     // as it lies in the starting directory
};
const std::vector<ReceivedFile> kDataParts = {
    {"data/data.p01", "data.p01"}, {"data/data.p02", "data.p02"}, {"data/data.p03", "data.p03"}};
const std::vector<ReceivedFile> kHelloSingle = {{"hello/hello.7pl", "HELLO.7PL"}};

fs::path fixture_of(const ReceivedFile& file) {
    return file.fixture != nullptr ? kFixtures / file.fixture : kFixtures / "many" / file.name;
}

void write_read_only(const fs::path& path, std::string_view content) {
    write_file(path, content);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Notes of the operator's in the start and in its parent.
void own_notes(const OperatorTree& where) {
    write_file(where.start() / "notes.txt", "the operator's notes\n");
    write_file(where.parent() / "notes.txt", "the parent's notes\n");
}

// 125 characters: "copy NAME.7pl NAME" is then 260.
const std::string kLongName =
    "LongNameOfAReceivedSetThatKeepsOnGoingAndGoingPastWhatAnyoneWouldTypeAtThePrompt"
    "ButAnOperatorPastedItWholeFromTheMailboxAgain";
const std::string kLongSet = kLongName + ".7PL";

// The twenty parts of exact.bin but its fourth, which arrives late.
std::vector<ReceivedFile> many_parts_but_the_fourth() {
    static const char* const kNames[] = {
        "exact.p01", "exact.p02", "exact.p03", "exact.p05", "exact.p06", "exact.p07", "exact.p08",
        "exact.p09", "exact.p0a", "exact.p0b", "exact.p0c", "exact.p0d", "exact.p0e", "exact.p0f",
        "exact.p10", "exact.p11", "exact.p12", "exact.p13", "exact.p14"};
    std::vector<ReceivedFile> parts;
    for (const char* name : kNames) parts.push_back({nullptr, name});
    return parts;
}

enum class Launch {
    Plain,
    // Under an open-file limit, as after `ulimit -n 7`.
    FileLimit,
    // With KARVELON_REPORT_FD=3 and a stray PWD inherited, and descriptor 3
    // open on a file that no record may reach.
    StaleReportChannel,
    // The starting directory on a 64 kB file system of its own, in a mount
    // namespace of the run's, that holds the set but has no room for its
    // copy; what the run left there is laid back into the real directory
    // afterwards, for the snapshots.
    FullDisk,
};

enum class Outcome {
    // Every question came and the run ended normally; nothing was lost.
    Kept,
    // Kept, and the set was moved into B and decoded there.
    Decoded,
    // Decoded, or the tool refused to run a command for want of a report
    // channel and said so with its error report.
    DecodedOrError67,
};

void nothing(const OperatorTree& /*tree*/) {}
std::string nothing_more(const OperatorTree& /*tree*/) {
    return {};
}

struct Slip {
    const char* name;
    std::vector<ReceivedFile> received;
    const char* extension;
    const char* base;
    // What stands in the starting directory besides the set and the two
    // programs.
    std::function<void(const OperatorTree&)> prepare;
    Launch launch = Launch::Plain;
    Outcome outcome = Outcome::Kept;
    // The decoded file, for Decoded.
    const char* decoded = "";
    // The open-file limit, for Launch::FileLimit.
    int open_files = 7;
    // Typed at every overwrite or delete question a command asks; a failure
    // pause is answered with Enter.
    const char* overwrite_answer = "N";
    // The unpack question is answered no, unless a row unpacks: then its
    // menu choice and the archive's name.
    const char* unpack = "n";
    int archive = 0;
    const char* archive_name = "";
    // Typed at auto7's question whether to overwrite a file with the decoded one.
    const char* decoder_answer = "n";
    // Done at a companion's failure pause, before Enter: the operator at work
    // in another window.
    std::function<void(const OperatorTree&)> at_pause = nothing;
    // What the row must find after the run besides the invariant; a failure
    // text, or empty.
    std::function<std::string(const OperatorTree&)> expect = nothing_more;
};

// Named in failure messages by its row name alone.
void PrintTo(const Slip& slip, std::ostream* out) {
    *out << slip.name;
}

Command launch_command(const OperatorTree& tree, const Slip& slip) {
    Command command = tree.launcher();
    switch (slip.launch) {
        case Launch::Plain:
            break;
        case Launch::FileLimit:
            command.arguments = {"--nofile=" + std::to_string(slip.open_files) + ":" +
                                     std::to_string(slip.open_files),
                                 kLauncherPath};
            command.program = "/usr/bin/prlimit";
            break;
        case Launch::StaleReportChannel:
            command.arguments = {"-c", "exec 3>>\"$0\" && exec \"$1\"",
                                 (tree.root() / "stale-report").string(), kLauncherPath};
            command.program = "/bin/bash";
            command.environment.push_back("KARVELON_REPORT_FD=3");
            command.environment.push_back("PWD=" + tree.elsewhere().string());
            break;
        case Launch::FullDisk:
            command.arguments = {"--mount",
                                 "--propagation",
                                 "private",
                                 "--",
                                 "/bin/sh",
                                 "-c",
                                 "set -e\n"
                                 "cp -a \"$1\"/. \"$2\"/\n"
                                 "mount -t tmpfs -o size=64k karvelon-full \"$1\"\n"
                                 "cp -a \"$2\"/. \"$1\"/\n"
                                 "rm -rf \"$2\"/* \"$2\"/.[!.]*\n"
                                 "set +e\n"
                                 "cd \"$1\" && \"$3\"\n"
                                 "status=$?\n"
                                 "cd /\n"
                                 "cp -a \"$1\"/. \"$2\"/\n"
                                 "umount \"$1\"\n"
                                 "rm -rf \"$1\"/* \"$1\"/.[!.]*\n"
                                 "cp -a \"$2\"/. \"$1\"/\n"
                                 "rm -rf \"$2\"/* \"$2\"/.[!.]*\n"
                                 "exit $status\n",
                                 "sh",
                                 tree.start().string(),
                                 (tree.root() / "laid-aside").string(),
                                 kLauncherPath};
            command.program = "/usr/bin/unshare";
            break;
    }
    return command;
}

class OperatorSlip : public testing::TestWithParam<Slip> {};

TEST_P(OperatorSlip, LosesNoFileOfTheOperators) {
    const Slip& slip = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (slip.launch == Launch::FileLimit) {
        GTEST_SKIP() << "the sanitizers test memory through a pipe of their own, which the limit "
                        "refuses; they then report every virtual call as invalid";
    }
#endif
    OperatorTree tree;
    for (const ReceivedFile& file : slip.received) {
        fs::copy_file(fixture_of(file), tree.start() / file.name);
    }
    slip.prepare(tree);
    if (slip.launch == Launch::StaleReportChannel) write_file(tree.root() / "stale-report", "");
    if (slip.launch == Launch::FullDisk) {
        if (auto refused = process::private_mounts_refused(tree.root())) GTEST_SKIP() << *refused;
        fs::create_directory(tree.root() / "laid-aside");
    }
    Choices choices;
    choices.extension = slip.extension;
    choices.extension_value = std::stoi(slip.extension);
    choices.base = slip.base;
    choices.overwrite_answer = slip.overwrite_answer;
    choices.unpack = slip.unpack;
    choices.archive = std::to_string(slip.archive);
    choices.archive_value = slip.archive;
    choices.archive_name = slip.archive_name;
    choices.decoder_overwrite_answer = slip.decoder_answer;
    choices.at_failure_pause = [&] { slip.at_pause(tree); };

    const auto before = snapshot_tree(tree.root());
    DialogueResult result;
    {
        const RootLitter litter(tree);
        PtySession session(25, 80);
        session.start(launch_command(tree, slip));
        result = walk_dialogue(session, choices, 60s);
        for (const std::string& fault : litter.changes()) ADD_FAILURE() << fault;
    }
    const auto after = snapshot_tree(tree.root());
    std::string trace = "answered on the way:";
    for (const std::string& question : result.questions) trace += "\n  " + question;
    trace += "\n" + result.screen;

    const std::vector<std::string> faults = lost_or_changed(tree, choices, before, after);
    if (!faults.empty()) {
        std::string message = "files of the operator's lost or changed:";
        for (const std::string& fault : faults) message += "\n  " + fault;
        ADD_FAILURE() << message << "\n" << trace;
    }
    const std::string expected = slip.expect(tree);
    EXPECT_EQ(expected, "") << trace;
    ASSERT_TRUE(result.ended) << "the tool did not end; waiting for " << result.missing_prompt
                              << "\n"
                              << trace;
    ASSERT_TRUE(result.status.has_value() && result.status->exited_with(0)) << trace;

    if (slip.outcome == Outcome::DecodedOrError67 && !result.missing_prompt.empty()) {
        // The report stands where the tool ended, and it ended before the run
        // could go on without its directory.
        EXPECT_NE(result.screen.find("Error 67  at pgm-ctr: "), std::string::npos) << trace;
        return;
    }
    EXPECT_EQ(result.missing_prompt, "") << trace;
    if (slip.outcome == Outcome::Kept) return;

    // The set went into B, was decoded there, and left the start; the
    // programs' copies went again.
    const fs::path b =
        fs::is_symlink(tree.start() / slip.base) ? tree.target() : tree.start() / slip.base;
    std::string wrong;
    for (const ReceivedFile& file : slip.received) {
        if (fs::exists(fs::symlink_status(tree.start() / file.name))) {
            wrong += "\n  " + std::string(file.name) + " is still in the starting directory";
        }
        if (!fs::exists(b / file.name) || read_file(b / file.name) != read_file(fixture_of(file))) {
            wrong += "\n  " + std::string(file.name) + " is not in B whole";
        }
    }
    if (!fs::exists(b / slip.decoded) ||
        read_file(b / slip.decoded) != read_file(kFixtures / "originals" / slip.decoded)) {
        wrong += "\n  " + std::string(slip.decoded) + " was not decoded in B";
    }
    for (const char* program : {"7plus.exe", "auto7.exe"}) {
        if (fs::exists(fs::symlink_status(b / program))) {
            wrong += "\n  the copy of " + std::string(program) + " is still in B";
        }
    }
    EXPECT_EQ(wrong, "") << "B is " << b << "\n" << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Slips, OperatorSlip,
    testing::Values(
        Slip{.name = "NormalParts",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare = nothing,
             .outcome = Outcome::Decoded,
             .decoded = "data.bin"},
        Slip{.name = "NormalSingle",
             .received = kHelloSingle,
             .extension = "2",
             .base = "HELLO",
             .prepare = nothing,
             .outcome = Outcome::Decoded,
             .decoded = "hello.txt"},
        // The copies of the two programs would land on the received file.
        Slip{.name = "PartsNameTypedWithItsExtension",
             .received = kDataParts,
             .extension = "1",
             .base = "data.p01",
             .prepare = nothing},
        Slip{.name = "SingleNameTypedWithItsExtension",
             .received = kHelloSingle,
             .extension = "2",
             .base = "HELLO.7PL",
             .prepare = nothing},
        // The set's copy and the programs' copies would land on the file TEST.
        Slip{.name = "BaseIsAFile",
             .received = {{"hello/hello.7pl", "TEST.7PL"}},
             .extension = "2",
             .base = "TEST",
             .prepare =
                 [](const OperatorTree& where) { write_file(where.start() / "TEST", "notes\n"); }},
        // B leads elsewhere; a physical "cd.." would leave to the target's
        // parent, whose own data.p01 was never copied.
        Slip{.name = "BaseIsALinkToADirectoryElsewhere",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare =
                 [](const OperatorTree& where) {
                     fs::create_directory_symlink("../../elsewhere/target", where.start() / "data");
                 },
             .outcome = Outcome::Decoded,
             .decoded = "data.bin"},
        // Each "cd B" that cannot enter a directory below the start.
        Slip{.name = "FailedCdEmptyName",
             .received = kDataParts,
             .extension = "1",
             .base = "",
             .prepare = nothing},
        Slip{.name = "FailedCdSpace",
             .received = kDataParts,
             .extension = "1",
             .base = " ",
             .prepare = nothing},
        Slip{.name = "FailedCdDot",
             .received = kDataParts,
             .extension = "1",
             .base = ".",
             .prepare = nothing},
        Slip{.name = "FailedCdDotDot",
             .received = kDataParts,
             .extension = "1",
             .base = "..",
             .prepare = nothing},
        Slip{.name = "FailedCdBackslash",
             .received = kDataParts,
             .extension = "1",
             .base = "\\",
             .prepare = nothing},
        Slip{.name = "FailedCdAFile",
             .received = kDataParts,
             .extension = "1",
             .base = "notes.txt",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "notes.txt", "my notes\n");
                 }},
        // Two parts whose names differ only in case; neither decodes, so
        // auto7's failure pause is answered too.
        Slip{.name = "CaseTwins",
             .received = {},
             .extension = "1",
             .base = "TEST",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "TEST.P01", "the upper-case twin\n");
                     write_file(where.start() / "test.p01", "the lower-case twin\n");
                 }},
        Slip{.name = "EmptyNameWithDotFiles",
             .received = kDataParts,
             .extension = "1",
             .base = "",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / ".profile", "PATH=$HOME/bin:$PATH\n");
                     write_file(where.start() / ".p1", "hidden\n");
                 }},
        Slip{.name = "StarAsName",
             .received = kDataParts,
             .extension = "1",
             .base = "*",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "a.pdf", "%PDF-1.4\n");
                     write_file(where.start() / "b.png", "\x89PNG\r\n");
                     write_file(where.start() / "c.py", "print('c')\n");
                 }},
        // B is a directory already, holding programs of the operator's own
        // under the two programs' names: the copies are refused there, so
        // the clean-up in B must not delete what it never copied.
        Slip{.name = "BaseIsADirectoryWithProgramsOfItsOwn",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare =
                 [](const OperatorTree& where) {
                     fs::create_directory(where.start() / "data");
                     write_file(where.start() / "data/7plus.exe", "MZ the data folder's own\n");
                     write_file(where.start() / "data/auto7.exe", "MZ the data folder's own too\n");
                 }},
        // B named through the link and back: by name it is the start's own
        // directory data, which holds the operator's own programs; the
        // link's way leads to the directory elsewhere.
        Slip{.name = "BaseThroughTheLinkAndBack",
             .received = kDataParts,
             .extension = "1",
             .base = "LINK\\..\\data",
             .prepare =
                 [](const OperatorTree& where) {
                     fs::create_directory_symlink("../../elsewhere/target", where.start() / "LINK");
                     fs::create_directory(where.start() / "data");
                     write_file(where.start() / "data/7plus.exe", "MZ the data folder's own\n");
                     write_file(where.start() / "data/auto7.exe", "MZ the data folder's own too\n");
                 }},
        // The decoding ran in the start, where the archive's member would
        // replace a file of the operator's; the unpacker's question is
        // answered no.
        Slip{.name = "UnpackedWhereTheNameFailedToLead",
             .received = {{"archive-7pl/archive.7pl", "ARCHIVE.7PL"}},
             .extension = "2",
             .base = "ARCHIVE.7PL",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "readme.txt", "the operator's own readme\n");
                 },
             .unpack = "j",
             .archive = 1,
             .archive_name = "ARCHIVE"},
        // A part that arrives late: saved into the start while auto7 waits
        // for the missing part, it was never copied into B.
        Slip{.name = "LatePartSavedWhileAuto7Waits",
             .received = many_parts_but_the_fourth(),
             .extension = "1",
             .base = "exact",
             .prepare = nothing,
             .at_pause =
                 [](const OperatorTree& where) {
                     if (!fs::exists(where.start() / "exact.p04")) {
                         fs::copy_file(kFixtures / "many/exact.p04", where.start() / "exact.p04");
                     }
                 },
             .expect = [](const OperatorTree& where) -> std::string {
                 const fs::path late = where.start() / "exact.p04";
                 if (fs::exists(late) &&
                     read_file(late) == read_file(kFixtures / "many/exact.p04")) {
                     return {};
                 }
                 return "the late part is gone from the start";
             }},
        // The operator's own report.pdf and report.py beside a received
        // report set: copied into B with it, the decoded report.pdf replaces
        // the copy after a yes, and the start's own must not go.
        Slip{.name = "OwnPdfAndPyBesideTheSet",
             .received = {},
             .extension = "1",
             .base = "report",
             .prepare =
                 [](const OperatorTree& where) {
                     receive_set(where.start(), "report.pdf",
                                 numbered_lines("%PDF the sender's report, line", 400),
                                 {"-sp", "2"});
                     write_file(where.start() / "report.pdf", "%PDF the operator's older report\n");
                     write_file(where.start() / "report.py", "print('the operator')\n");
                 },
             .decoder_answer = "j"},
        // A set that carries a new 7plus.exe: after a yes it replaces the copy
        // in B, and that decoded program must stay.
        Slip{.name = "SetThatDecodesTo7plusExe",
             .received = {},
             .extension = "2",
             .base = "7plus",
             .prepare =
                 [](const OperatorTree& where) {
                     receive_set(where.start(), "7plus.exe",
                                 numbered_lines("MZ the new version sent over the air", 20), {});
                 },
             .decoder_answer = "j",
             .expect = [](const OperatorTree& where) -> std::string {
                 const fs::path decoded = where.start() / "7plus/7plus.exe";
                 if (fs::exists(decoded) &&
                     read_file(decoded) ==
                         numbered_lines("MZ the new version sent over the air", 20)) {
                     return {};
                 }
                 return "the decoded 7plus.exe is not in B";
             }},
        // B removed by another window while auto7 waits: the deletes and the
        // way back must not act where that leaves the run.
        Slip{.name = "BRemovedWhileAuto7Waits",
             .received = {{"data/data.p01", "data.p01"}, {"data/data.p02", "data.p02"}},
             .extension = "1",
             .base = "data",
             .prepare = nothing,
             .at_pause = [](const OperatorTree& where) { fs::remove_all(where.start() / "data"); }},
        // A switch in the typed name: "copy 7plus.exe notes.txt /y" would
        // replace the operator's notes.txt with no question, here and in the
        // parent; "data/y" and "readme.txt/v" hold their switch inside.
        Slip{.name = "SwitchAfterTheName",
             .received = {},
             .extension = "1",
             .base = "notes.txt /y",
             .prepare = own_notes},
        Slip{.name = "SwitchAfterTheNameInTheParent",
             .received = {},
             .extension = "1",
             .base = "..\\notes.txt /y",
             .prepare = own_notes},
        Slip{.name = "SwitchInsideTheName",
             .received = {},
             .extension = "1",
             .base = "data/y",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "data", "the operator's data\n");
                     write_file(where.start() / "data.p01", "the operator's own part\n");
                 }},
        Slip{.name = "SwitchInsideAnotherName",
             .received = {},
             .extension = "2",
             .base = "readme.txt/v",
             .prepare =
                 [](const OperatorTree& where) {
                     write_file(where.start() / "readme.txt", "the operator's readme\n");
                 }},
        // A Linux path typed as the name: it made a file "a" holding a copy
        // of 7plus.exe.
        Slip{.name = "LinuxPathAsTheName",
             .received = kDataParts,
             .extension = "1",
             .base = "a/b",
             .prepare = nothing,
             .expect = [](const OperatorTree& where) -> std::string {
                 if (fs::exists(fs::symlink_status(where.start() / "a"))) {
                     return "a file or directory \"a\" was made";
                 }
                 return {};
             }},
        // A name so long that "copy B.7pl B" is cut at 255 characters: the
        // set went onto a new file named after B's first 120 characters.
        Slip{.name = "NameLongEnoughToBeCut",
             .received = {{"hello/hello.7pl", kLongSet.c_str()}},
             .extension = "2",
             .base = kLongName.c_str(),
             .prepare = nothing,
             .expect = [](const OperatorTree& where) -> std::string {
                 const std::string cut = kLongName.substr(0, 120);
                 if (fs::exists(fs::symlink_status(where.start() / cut))) {
                     return "the set was copied onto a file named after the cut name";
                 }
                 return {};
             }},
        // Read-only files of the operator's, and "A" at every question: DOS
        // neither replaces nor deletes them.
        Slip{.name = "ReadOnlyFileNamedLikeB",
             .received = kDataParts,
             .extension = "1",
             .base = "notes",
             .prepare =
                 [](const OperatorTree& where) {
                     write_read_only(where.start() / "notes", "the operator's notes\n");
                 },
             .overwrite_answer = "A"},
        Slip{.name = "ReadOnlyProgramsInB",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare =
                 [](const OperatorTree& where) {
                     fs::create_directory(where.start() / "data");
                     write_read_only(where.start() / "data/7plus.exe", "MZ B's own, read-only\n");
                     write_read_only(where.start() / "data/auto7.exe", "MZ B's own too\n");
                 },
             .overwrite_answer = "A"},
        // The disk full during the set's copy: no device failure, so the run
        // goes on, but the set, not copied, stays where it is.
        Slip{.name = "FullDiskDuringTheSetsCopy",
             .received = {},
             .extension = "1",
             .base = "big",
             .prepare =
                 [](const OperatorTree& where) {
                     receive_set(where.start(), "big.bin",
                                 numbered_lines("a line of the sender's big file", 900),
                                 {"-sp", "2"});
                 },
             .launch = Launch::FullDisk},
        Slip{.name = "OpenFileLimitOfSeven",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare = nothing,
             .launch = Launch::FileLimit,
             .outcome = Outcome::DecodedOrError67,
             .decoded = "data.bin"},
        // Lower still: the tool itself has fewer descriptors than it likes.
        Slip{.name = "OpenFileLimitOfFour",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare = nothing,
             .launch = Launch::FileLimit,
             .outcome = Outcome::DecodedOrError67,
             .decoded = "data.bin",
             .open_files = 4},
        Slip{.name = "InheritedReportChannelAndPwd",
             .received = kDataParts,
             .extension = "1",
             .base = "data",
             .prepare = nothing,
             .launch = Launch::StaleReportChannel,
             .outcome = Outcome::Decoded,
             .decoded = "data.bin"}),
    [](const testing::TestParamInfo<Slip>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace karvelon::pty
