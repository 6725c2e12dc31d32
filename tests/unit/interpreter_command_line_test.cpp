/*
 * Checks how parse_invocation reads the interpreter's own command tail: a blank one means an
 * interactive session, "/C" in either case passes on the rest as one line, and anything else comes
 * back whole as unknown.
 */
#include <gtest/gtest.h>

#include <string>

#include "interpreter/command_line.h"

namespace karvelon::interpreter {
namespace {

TEST(Invocation, SlashCInEitherCaseRunsTheRestOfTheTail) {
    struct Case {
        std::string tail;
        Invocation::Mode mode;
        std::string line;
    };
    // A bare "/C" is still one_line, with an empty line, and does not fall back to interactive.
    const Case cases[] = {
        {"", Invocation::Mode::interactive, ""},
        {"  ", Invocation::Mode::interactive, ""},
        {"/C dir/w", Invocation::Mode::one_line, "dir/w"},
        {"/c cd..", Invocation::Mode::one_line, "cd.."},
        {"/C  del x", Invocation::Mode::one_line, " del x"},  // only the one separating space goes
        {"/C", Invocation::Mode::one_line, ""},
        {"/Cdir", Invocation::Mode::one_line, "dir"},
        {"/K dir", Invocation::Mode::unknown, "/K dir"},
        {"dir", Invocation::Mode::unknown, "dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tail: [" + c.tail + "]");
        Invocation invocation = parse_invocation(c.tail);
        EXPECT_EQ(invocation.mode, c.mode);
        EXPECT_EQ(invocation.line, c.line);
    }
}

}  // namespace
}  // namespace karvelon::interpreter
