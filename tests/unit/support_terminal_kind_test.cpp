#include <gtest/gtest.h>

#include "support/terminal_kind.h"

namespace karvelon::startup {
namespace {

TEST(TerminalKind, ADumbOrUnnamedTerminalCannotShowTheScreen) {
    struct Case {
        const char* term;  // null: TERM not set
        bool can;
    };
    const Case cases[] = {
        {nullptr, false}, {"", false},     {"dumb", false},          {"xterm", true},
        {"linux", true},  {"vt100", true}, {"xterm-256color", true}, {"screen", true},
        {"dumbo", true},  {"DUMB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(not set)");
        EXPECT_EQ(terminal_can_show_screen(c.term), c.can);
    }
}

}  // namespace
}  // namespace karvelon::startup
