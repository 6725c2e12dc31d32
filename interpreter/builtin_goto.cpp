// goto label, shift, call batchbestand [parameters]
//
// The batch file's own commands: goto goes on after the line ":label",
// shift moves the parameters one place down (%1 becomes %0). Typed at the
// prompt they do nothing, as in DOS. call runs another batch file (or any
// command) and comes back.

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/batch_file.h"
#include "interpreter/builtins.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_goto(Session& session, std::string_view tail) {
    BatchRun* run = session.batch();
    if (run == nullptr) return 0;
    while (!tail.empty() && (dosname::is_blank(tail.front()) || tail.front() == ':'))
        tail.remove_prefix(1);
    std::size_t end = 0;
    while (end < tail.size() && !dosname::is_blank(tail[end])) ++end;
    const std::string_view label = tail.substr(0, end);
    if (!run->go_to(label)) {
        session.report(texts::kLabelNotFound, label);
        return 1;
    }
    return 0;
}

int builtin_shift(Session& session, std::string_view /*tail*/) {
    if (BatchRun* run = session.batch()) run->shift();
    return 0;
}

int builtin_call(Session& session, std::string_view tail) {
    return session.run_command(tail);
}

}  // namespace karvelon::interpreter
