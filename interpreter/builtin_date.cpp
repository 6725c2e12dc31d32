// date, time
//
// Show the date and the time. They are the system's and are not set here:
// a new one typed after the command is refused.

#include <algorithm>
#include <ctime>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/builtins.h"
#include "interpreter/prompt_text.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

struct Now {
    std::tm local{};
    int hundredths = 0;
};

Now now() {
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    Now result;
    ::localtime_r(&clock.tv_sec, &result.local);
    result.hundredths = static_cast<int>(clock.tv_nsec / 10'000'000);
    return result;
}

int refuse_setting(Session& session, std::string_view tail) {
    if (std::all_of(tail.begin(), tail.end(), dosname::is_blank)) return 0;
    session.report(texts::kNotSetHere, {});
    return 1;
}

}  // namespace

int builtin_date(Session& session, std::string_view tail) {
    session.output().line("De huidige datum is " + date_text(now().local));
    return refuse_setting(session, tail);
}

int builtin_time(Session& session, std::string_view tail) {
    const Now moment = now();
    session.output().line("De huidige tijd is " + time_text(moment.local, moment.hundredths));
    return refuse_setting(session, tail);
}

}  // namespace karvelon::interpreter
