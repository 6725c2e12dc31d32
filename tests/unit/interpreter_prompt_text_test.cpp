// The prompt's $ codes and the date and time as DOS shows them.
#include <gtest/gtest.h>

#include "interpreter/prompt_text.h"

namespace karvelon::interpreter {
namespace {

std::tm moment() {
    // Fields are set by hand, without the clock or the time zone, so the expected text is the same
    // on each run. Weekday 6 is Saturday, shown as "za".
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_wday = 6;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

TEST(PromptText, DollarCodes) {
    // The 7 is the hundredths, which "$t" shows in two digits as ",07".
    const PromptFacts facts{"/home/op", moment(), 7};
    struct Case {
        const char* text;
        const char* shown;
    };
    // The letter after "$" counts in either case. "$$" gives one "$", and a "$" at the very end
    // stays as it is.
    const Case cases[] = {
        {"$P$G", "/home/op>"},  {"$p$g", "/home/op>"},
        {"$n$g", "C>"},         {"$l$b$q$$", "<|=$"},
        {"$t", "09:05:03,07"},  {"$d", "za 02-01-2027"},
        {"a$_b", "a\nb"},       {"$e[1m$h", "\x1b[1m\b"},
        {"$x$p", "/home/op"},  // unknown code: nothing
        {"prijs $", "prijs $"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render_prompt(c.text, facts), c.shown);
    }
    EXPECT_EQ(render_prompt("$v", facts), version_text());
}

TEST(PromptText, DateAndTimeInDutchDosForm) {
    std::tm t = moment();
    EXPECT_EQ(date_text(t), "za 02-01-2027");
    // The day name follows tm_wday alone: 31 December 2027 is a Friday, yet weekday 0 gives "zo".
    t.tm_wday = 0;
    t.tm_mday = 31;
    t.tm_mon = 11;
    EXPECT_EQ(date_text(t), "zo 31-12-2027");
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(time_text(t, 99), "23:59:59,99");
}

}  // namespace
}  // namespace karvelon::interpreter
