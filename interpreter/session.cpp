#include "interpreter/session.h"

#include <algorithm>
#include <array>
#include <string>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/builtins.h"
#include "interpreter/drive.h"
#include "interpreter/pipeline.h"
#include "interpreter/program_runner.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int Session::run_line(std::string_view line) {
    if (std::all_of(line.begin(), line.end(), dosname::is_blank)) return 0;
    const int status = run_pipeline(*this, line);
    output_.flush();
    return status;
}

int Session::run_command(std::string_view command) {
    if (std::all_of(command.begin(), command.end(), dosname::is_blank)) return 0;
    if (std::optional<int> status = change_drive(*this, command)) return *status;
    dosname::CommandWord word = dosname::split_command_word(command);
    if (const Builtin* builtin = find_builtin(word.name)) {
        if (refuse_other_drive(*this, word.name, word.tail)) return 1;
        return builtin->run(*this, word.tail);
    }
    return run_program(*this, command);
}

void Session::report(std::string_view message, std::string_view name) {
    // A name taken already, the operator's own no, and a file that is not
    // there (on Linux the two DOS programs of the dialogue's copies seldom
    // are) are what a run expects; they need no reading.
    constexpr std::array<std::string_view, 5> kExpected = {
        texts::kFileExists, texts::kDirectoryExists, texts::kNotOverwritten, texts::kNothingDeleted,
        texts::kFileNotFound};
    if (std::ranges::find(kExpected, message) == kExpected.end()) failure_to_read_ = true;
    std::string text(message);
    if (!name.empty()) {
        text.append(" - ");
        text.append(dosname::safe_name(name));
    }
    output_.error(text);
}

void Session::report_to_read(std::string_view message, std::string_view name) {
    report(message, name);
    failure_to_read_ = true;
}

}  // namespace karvelon::interpreter
