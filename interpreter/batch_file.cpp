#include "interpreter/batch_file.h"

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/batch_line.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"
#include "os/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace karvelon::interpreter {

namespace {

// Deep enough for any real use; a batch file that names itself stops here
// instead of running out of stack.
constexpr int kMaxDepth = 16;

// The whole file, or the error number.
std::optional<std::string> read_whole(const std::string& path, int& error) {
    os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        error = errno;
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return std::nullopt;
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

int run_batch_file(Session& session, const std::string& path,
                   const std::vector<std::string>& words) {
    const std::string shown = dosname::safe_name(words.front());
    if (session.batch_depth() >= kMaxDepth) {
        session.report(messages::kBatchTooDeep, shown);
        return 1;
    }
    int error = 0;
    std::optional<std::string> content = read_whole(path, error);
    if (!content) {
        session.report(messages::error_message(error), shown);
        return 1;
    }
    Session::BatchLevel level(session);
    bool echo = true;
    int status = 0;
    for (std::string_view raw : batch_lines(*content)) {
        std::string line = expand_parameters(raw, words);
        BatchLine batch_line = split_batch_line(line);
        if (std::all_of(batch_line.command.begin(), batch_line.command.end(), dosname::is_blank))
            continue;
        if (echo && batch_line.shown) {
            session.output().line(current_directory() + ">" + std::string(batch_line.command));
        }
        switch (batch_control(batch_line.command)) {
            case BatchControl::remark:
                continue;
            case BatchControl::echo_off:
                echo = false;
                continue;
            case BatchControl::echo_on:
                echo = true;
                continue;
            case BatchControl::command:
                break;
        }
        dosname::CommandWord word = dosname::split_command_word(batch_line.command);
        if (!echo && dosname::equals_ignoring_case(word.name, "echo") &&
            std::all_of(word.tail.begin(), word.tail.end(), dosname::is_blank)) {
            session.output().line(messages::kEchoOff);
            continue;
        }
        status = session.run_line(batch_line.command);
        if (session.ending()) break;
    }
    return status;
}

}  // namespace karvelon::interpreter
