#include "interpreter/program_runner.h"

#include "companions/common/child_process.h"
#include "interpreter/command_line.h"
#include "interpreter/messages.h"
#include "interpreter/program_search.h"

#include <string>
#include <vector>

namespace karvelon::interpreter {

namespace {

constexpr int kNotFoundStatus = 127;
constexpr int kNotStartedStatus = 126;

}  // namespace

int run_program(Session& session, std::string_view line) {
    std::vector<std::string> words = split_at_blanks(line);
    std::optional<std::string> program = find_program(words[0]);
    if (!program) {
        session.report(messages::kBadCommand, words[0]);
        return kNotFoundStatus;
    }
    session.output().flush();
    companions::ChildOutcome outcome = companions::run_child(*program, words);
    if (outcome.start_error != 0) {
        session.faults().note(outcome.start_error, Access::read);
        session.report(messages::error_message(outcome.start_error), words[0]);
        return kNotStartedStatus;
    }
    if (outcome.passed_on != 0) session.set_terminating_signal(outcome.passed_on);
    return outcome.status;
}

}  // namespace karvelon::interpreter
