// The check before each of the dialogue's deletes, against a small tree: the
// start with the files a delete names, and B with what should be their
// copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "command/delete_check.h"
#include "tests/harness/files.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::command {
namespace {

namespace fs = std::filesystem;
using testing_support::write_file;

// The check takes the command line, the directory it deletes from and the directory of copies. A
// single matched file without an equal copy refuses the whole command, since the delete could not
// be limited to the others. A pattern that matches nothing passes, as nothing can be lost; a line
// that is not a plain delete of names in the start is refused even when both parts have copies.
TEST(DeleteCheck, PassesOnlyWhenEveryFileItRemovesHasAByteIdenticalCopy) {
    struct Case {
        const char* name;
        const char* line;
        std::function<void(const fs::path& start, const fs::path& b)> lay_out;
        bool passes;
    };
    // The content holds the part's own name, so the two parts differ from each other and comparing
    // one with the other's copy would fail.
    const auto parts = [](const fs::path& start, const fs::path& b) {
        for (const char* part : {"data.p01", "data.p02"}) {
            write_file(start / part, std::string("bytes of ") + part);
            write_file(b / part, std::string("bytes of ") + part);
        }
    };
    const Case cases[] = {
        {"every part copied", "del data.p* ", parts, true},
        {"a part that arrived late", "del data.p* ",
         [&](const fs::path& start, const fs::path& b) {
             parts(start, b);
             // This file fits data.p* too but has no counterpart in B, which outweighs the two
             // good copies.
             write_file(start / "data.p03", "late");
         },
         false},
        {"the operator's own data.pdf, its copy since replaced", "del data.p* ",
         [&](const fs::path& start, const fs::path& b) {
             parts(start, b);
             // The pattern data.p* also reaches data.pdf. A file of that name exists in B, so a
             // check by name alone would pass and the report would be lost.
             write_file(start / "data.pdf", "the operator's report");
             write_file(b / "data.pdf", "the decoded report");
         },
         false},
        {"a copy one byte short", "del data.p01",
         [](const fs::path& start, const fs::path& b) {
             write_file(start / "data.p01", "bytes");
             // The copy is a prefix of the original, so a comparison that stops at the end of the
             // shorter file would wrongly find them equal.
             write_file(b / "data.p01", "byte");
         },
         false},
        {"the copy named in another case", "del data.p01",
         [](const fs::path& start, const fs::path& b) {
             write_file(start / "data.p01", "bytes");
             write_file(b / "DATA.P01", "bytes");
         },
         true},
        {"the copy is a link to the file it would keep", "del data.p01",
         [](const fs::path& start, const fs::path& b) {
             write_file(start / "data.p01", "bytes");
             // Reading through the link gives identical bytes, but deleting data.p01 would leave
             // the link pointing at nothing.
             fs::create_symlink(start / "data.p01", b / "data.p01");
         },
         false},
        {"a directory that the pattern meets stays anyway", "del data.p* ",
         [&](const fs::path& start, const fs::path& b) {
             parts(start, b);
             // The directory fits the pattern and has no copy in B, yet the row passes because the
             // delete does not remove directories.
             fs::create_directory(start / "data.pdir");
         },
         true},
        {"hidden files are not the pattern's", "del .p* ",
         [](const fs::path& start, const fs::path& /*b*/) { write_file(start / ".profile", "x"); },
         true},
        {"nothing to remove", "del nothing.p* ", parts, true},
        {"a switch", "del data.p* /y", parts, false},
        {"a path in the name", "del ..\\data.p01", parts, false},
        {"another command", "copy data.p01 x", parts, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each row keeps files left by one row from matching the pattern of the
        // next.
        const testing_support::TemporaryDirectory root;
        const fs::path start = root.path() / "start";
        const fs::path b = start / "B";
        // B lies inside the start, so this one call makes both directories, and it must come
        // before the layout writes into them.
        fs::create_directories(b);
        c.lay_out(start, b);
        EXPECT_EQ(removes_only_copies(c.line, start.string(), b.string()), c.passes);
    }
}

TEST(DeleteCheck, TheSameDirectoryByAnotherNameHoldsNoCopy) {
    const testing_support::TemporaryDirectory root;
    write_file(root.path() / "data.p01", "bytes");
    // Here the link is the directory, not the file: B/data.p01 looks like an ordinary file with
    // the right bytes, but it is the very file that would be deleted. The check has to notice that
    // both paths lead to the same file.
    fs::create_directory_symlink(root.path(), root.path() / "B");
    EXPECT_FALSE(
        removes_only_copies("del data.p01", root.path().string(), (root.path() / "B").string()));
}

}  // namespace
}  // namespace karvelon::command
