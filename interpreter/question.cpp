/*
 * Hands common::ask_line a writer that sends each piece of text to the session's output and
 * flushes it, a lone newline becoming an empty line.
 */
#include "interpreter/question.h"

#include "common/line_question.h"

namespace karvelon::interpreter {

std::optional<char> ask(Session& session, std::string_view question) {
    return common::ask_line(question, [&session](std::string_view text) {
        if (text == "\n") {
            session.output().line("");
        } else {
            session.output().write(text);
        }
        session.output().flush();
    });
}

}  // namespace karvelon::interpreter
