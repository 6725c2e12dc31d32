#include "common/line_question.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::common {

std::optional<char> ask_line(std::string_view question,
                             const std::function<void(std::string_view)>& show) {
    if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
    show(question);
    // One byte at a time, so that nothing after the answer's line is taken
    // from what the next reader of the terminal is owed.
    std::optional<char> first;
    bool ended = false;
    for (;;) {
        char byte = 0;
        ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = true;
            break;
        }
        if (byte == '\n' || byte == '\r') break;
        if (!first && !dosname::is_blank(byte)) first = dosname::fold_case(byte);
    }
    // A terminal that does not echo leaves the cursor after the question.
    termios modes{};
    if (ended || (::tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ECHO) == 0)) {
        show("\n");
    }
    if (ended && !first) return std::nullopt;
    return first.value_or('\0');
}

}  // namespace karvelon::common
