// set, set naam=waarde, set naam=
//
// Lists the environment, sets a variable (its name in upper case, as DOS
// keeps it) or clears one. Programs started afterwards get it.

#include <algorithm>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/builtins.h"
#include "interpreter/environment.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_set(Session& session, std::string_view tail) {
    while (!tail.empty() && dosname::is_blank(tail.front())) tail.remove_prefix(1);
    if (tail.empty()) {
        for (const std::string& entry : variables())
            session.output().line(dosname::safe_name(entry));
        return 0;
    }
    const std::size_t equals = tail.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
        session.report(texts::kSyntaxError, {});
        return 1;
    }
    std::string_view name = tail.substr(0, equals);
    while (!name.empty() && dosname::is_blank(name.back())) name.remove_suffix(1);
    set_variable(name, tail.substr(equals + 1));
    return 0;
}

}  // namespace karvelon::interpreter
