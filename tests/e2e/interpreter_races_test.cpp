// A file changed by someone else between the interpreter's look at a name and
// what it then does with it. The interpreter is held at that very system
// call (under ptrace) while the test makes the change, so that the gap is
// met every time, not by luck.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/syscall_stop.h"
#include "tests/harness/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using karvelon::testing_support::read_file;
using karvelon::testing_support::run_with_stop;
using karvelon::testing_support::StoppedRun;
using karvelon::testing_support::SyscallStop;
using karvelon::testing_support::TemporaryDirectory;
using karvelon::testing_support::write_file;

const fs::path kInterpreter = fs::path(karvelon::testing_support::kInterpreterPath);

// Every call that renames, with where its new name stands.
const std::vector<SyscallStop::Call> kRenames = {
    {SYS_renameat2, 3},
    {SYS_renameat, 3},
#ifdef SYS_rename
    {SYS_rename, 1},
#endif
};

StoppedRun run_line(const fs::path& directory, const std::string& line, const SyscallStop& stop) {
    return run_with_stop({kInterpreter.string(), "/C " + line},
                         karvelon::process::current_environment(), directory, stop);
}

// Another file put in the source's place after it was looked at, before it
// is opened: the copy would have its contents under the permission bits of
// the one looked at, a private file made readable for everyone. The file
// opened is the one looked at, or nothing is copied.
TEST(InterpreterRaces, ASourceReplacedBeforeItIsOpenedIsNotCopied) {
    TemporaryDirectory directory;
    const fs::path source = directory.path() / "a.txt";
    const fs::path other = directory.path() / "private";
    write_file(source, "looked at",
               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::others_read);
    write_file(other, "private", fs::perms::owner_read | fs::perms::owner_write);
    SyscallStop stop{{{SYS_openat, 1}}, "a.txt", [&] { fs::rename(other, source); }};
    const StoppedRun run = run_line(directory.path(), "copy a.txt b.txt", stop);
    ASSERT_TRUE(run.stopped) << run.output;
    ASSERT_TRUE(WIFEXITED(run.wait_status)) << run.wait_status;
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 1) << run.output;
    EXPECT_FALSE(fs::exists(directory.path() / "b.txt")) << run.output;
    EXPECT_NE(run.output.find("a.txt"), std::string::npos) << run.output;
    EXPECT_EQ(read_file(source), "private");
}

// A file given the new name after ren found the name free: it stays, and
// the rename fails instead of replacing it.
TEST(InterpreterRaces, ANameTakenBeforeTheRenameIsNotReplaced) {
    TemporaryDirectory directory;
    // Without a rename that refuses to replace, the file system leaves the
    // gap open whatever the interpreter does.
    write_file(directory.path() / "probe", "");
    if (::renameat2(AT_FDCWD, (directory.path() / "probe").c_str(), AT_FDCWD,
                    (directory.path() / "probed").c_str(), RENAME_NOREPLACE) != 0 &&
        errno == EINVAL) {
        GTEST_SKIP() << "the file system here cannot rename without replacing";
    }
    fs::remove(directory.path() / "probed");
    write_file(directory.path() / "a.txt", "renamed");
    const fs::path arrived = directory.path() / "c.txt";
    SyscallStop stop{kRenames, "c.txt", [&] { write_file(arrived, "arrived meanwhile"); }};
    const StoppedRun run = run_line(directory.path(), "ren a.txt c.txt", stop);
    ASSERT_TRUE(run.stopped) << run.output;
    ASSERT_TRUE(WIFEXITED(run.wait_status)) << run.wait_status;
    EXPECT_EQ(WEXITSTATUS(run.wait_status), 1) << run.output;
    EXPECT_NE(run.output.find("Bestand bestaat al - a.txt"), std::string::npos) << run.output;
    EXPECT_EQ(read_file(arrived), "arrived meanwhile");
    EXPECT_EQ(read_file(directory.path() / "a.txt"), "renamed");
}

}  // namespace
