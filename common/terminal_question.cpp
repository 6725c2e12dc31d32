#include "common/terminal_question.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::common {

Answer ask_at_terminal(std::string_view question) {
    os::UniqueFd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (tty.get() < 0) return Answer::no_terminal;
    if (os::write_all(tty.get(), question) != 0) return Answer::no_terminal;
    // A terminal left in raw mode sends CR for Enter, so CR ends the answer too.
    std::string answer;
    char c = 0;
    for (;;) {
        ssize_t n = ::read(tty.get(), &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n' || c == '\r') break;
        answer += c;
    }
    auto start = answer.find_first_not_of(" \t");
    bool yes = start != std::string::npos && (answer[start] == 'j' || answer[start] == 'J');
    return yes ? Answer::yes : Answer::no;
}

}  // namespace karvelon::common
