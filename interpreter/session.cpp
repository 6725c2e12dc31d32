#include "interpreter/session.h"

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/builtins.h"
#include "interpreter/program_runner.h"

#include <algorithm>
#include <string>

namespace karvelon::interpreter {

int Session::run_line(std::string_view line) {
    if (std::all_of(line.begin(), line.end(), dosname::is_blank)) return 0;
    dosname::CommandWord word = dosname::split_command_word(line);
    int status = 0;
    if (const Builtin* builtin = find_builtin(word.name)) {
        status = builtin->run(*this, word.tail);
    } else {
        status = run_program(*this, line);
    }
    output_.flush();
    return status;
}

void Session::report(std::string_view message, std::string_view name) {
    std::string text(message);
    if (!name.empty()) {
        text.append(" - ");
        text.append(dosname::safe_name(name));
    }
    output_.error(text);
}

}  // namespace karvelon::interpreter
