/*
 * Tests how the interpreter sorts system errors into kinds of device failure and how it cuts
 * incoming bytes into lines. FaultNote remembers the kind that device_fault_kind finds, and
 * LineSplitter keeps an unfinished line between feeds.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "interpreter/device_fault.h"
#include "interpreter/line_splitter.h"

namespace karvelon::interpreter {
namespace {

using namespace std::string_literals;

TEST(DeviceFault, LinuxErrorsMapToTheChannelsKinds) {
    struct Case {
        int error;
        Access access;
        const char* kind;  // nullptr: not a device failure
    };
    // For EIO the access decides between "write-fault" and "read-fault". A missing file, a full
    // disk, a refused permission and 0 have no kind.
    const Case cases[] = {
        {EROFS, Access::write, "write-protected"}, {ENXIO, Access::read, "no-unit"},
        {ENODEV, Access::write, "no-unit"},        {ENOMEDIUM, Access::read, "not-ready"},
        {EBADMSG, Access::read, "data-error"},     {EMEDIUMTYPE, Access::read, "unknown-medium"},
        {EIO, Access::write, "write-fault"},       {EIO, Access::read, "read-fault"},
        {ENOENT, Access::read, nullptr},           {ENOSPC, Access::write, nullptr},
        {EACCES, Access::write, nullptr},          {0, Access::read, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        auto kind = device_fault_kind(c.error, c.access);
        // The null pointer is tested first, since only a real kind can be compared as text.
        if (c.kind == nullptr) {
            EXPECT_FALSE(kind.has_value());
        } else {
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST(FaultNote, KeepsTheLastDeviceFailureOnly) {
    FaultNote note;
    EXPECT_FALSE(note.last());
    note.note(EROFS, Access::write);
    note.note(ENOENT, Access::read);  // not a device failure: the earlier one stays
    EXPECT_EQ(note.last(), "write-protected");
    note.note(EIO, Access::read);
    EXPECT_EQ(note.last(), "read-fault");
}

TEST(LineSplitter, LinesAcrossReadsWithOrWithoutCarriageReturn) {
    LineSplitter lines;
    lines.feed("cd SU");
    EXPECT_FALSE(lines.next_line());
    // The first feed had no line end, so "cd SU" waited and is now joined with "B". The carriage
    // return is dropped, and the two newlines in a row give an empty line, which is not the same
    // as no line.
    lines.feed("B\r\ndir/w\n\nexi");
    EXPECT_EQ(lines.next_line(), "cd SUB");
    EXPECT_EQ(lines.next_line(), "dir/w");
    EXPECT_EQ(lines.next_line(), "");
    EXPECT_FALSE(lines.next_line());
    // rest() hands out the tail that has no newline, and only once.
    EXPECT_EQ(lines.rest(), "exi");
    EXPECT_FALSE(lines.rest());
}

}  // namespace
}  // namespace karvelon::interpreter
