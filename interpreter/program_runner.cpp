/*
 * Resolves the first word of a line to a file and runs it according to its kind. Batch files and
 * DOS programs go to their own runners; a Linux program goes to start_program, which waits for the
 * child and records its result in the session. A failure is reported here and comes back as a
 * status.
 */
#include "interpreter/program_runner.h"

#include <string>
#include <vector>

#include "common/child_process.h"
#include "dosname/command_words.h"
#include "interpreter/batch_file.h"
#include "interpreter/program_search.h"
#include "interpreter/self_extractor.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

constexpr int kNotFoundStatus = 127;
constexpr int kNotStartedStatus = 126;

}  // namespace

int start_program(Session& session, const std::string& path, const std::vector<std::string>& argv,
                  std::string_view shown) {
    session.output().flush();
    session.output().program_started();
    common::ChildOutcome outcome = common::run_child(path, argv);
    if (outcome.start_error != 0) {
        session.faults().note(outcome.start_error, Access::read);
        session.report(texts::error_message(outcome.start_error), shown);
        return kNotStartedStatus;
    }
    // The recorded signal outlasts this call: main ends with 128 plus its number, so signal 1
    // gives 129.
    if (outcome.passed_on != 0) session.set_terminating_signal(outcome.passed_on);
    session.set_errorlevel(outcome.status);
    return outcome.status;
}

int run_program(Session& session, std::string_view line) {
    // The line must hold at least one word, since words[0] is read without a check.
    std::vector<std::string> words = dosname::split_at_blanks(line);
    std::optional<ProgramFile> program = find_program(words[0]);
    if (!program) {
        session.report(texts::kBadCommand, words[0]);
        return kNotFoundStatus;
    }
    switch (program->kind) {
        case ProgramKind::batch_file:
            // Its parameters keep their quotes, so that "%1"=="" compares as typed.
            return run_batch_file(session, program->path, dosname::split_at_blanks_as_typed(line));
        case ProgramKind::dos_program:
            return run_dos_program(session, *program, words);
        case ProgramKind::linux_program:
        // find_program does not return this kind; the case completes the switch.
        case ProgramKind::none:
            break;
    }
    return start_program(session, program->path, words, words[0]);
}

}  // namespace karvelon::interpreter
