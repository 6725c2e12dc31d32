#include "interpreter/batch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/batch_line.h"
#include "interpreter/environment.h"
#include "interpreter/file_system.h"
#include "interpreter/question.h"
#include "interpreter/texts.h"
#include "os/held_signals.h"
#include "os/unique_fd.h"

namespace karvelon::interpreter {

namespace {

// Deep enough for any real use; a batch file that names itself stops here
// instead of running out of stack.
constexpr int kMaxDepth = 16;

constexpr std::array kInterrupt = {SIGINT};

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
        // An interrupted read delivered nothing, so repeating it neither loses nor doubles bytes.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return std::nullopt;
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

// A Ctrl-C that came while SIGINT was held, taken so that it does not act
// once the batch job is over.
bool take_interrupt() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    const timespec none{};
    return ::sigtimedwait(&set, nullptr, &none) == SIGINT;
}

// Asks whether the batch job ends; without a terminal to ask at, it does.
void ask_to_end(Session& session) {
    for (;;) {
        const std::optional<char> answer = ask(session, texts::kEndBatchQuestion);
        if (answer == 'N') return;
        if (!answer || answer == 'J') break;
    }
    session.cancel_batch(true);
}

}  // namespace

bool BatchRun::go_to(std::string_view label) {
    while (label.starts_with(':')) label.remove_prefix(1);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (!label.empty() && dosname::equals_ignoring_case(label_of(lines_[i]), label)) {
            next_ = i + 1;
            return true;
        }
    }
    next_ = lines_.size();
    return false;
}

int run_batch_file(Session& session, const std::string& path,
                   const std::vector<std::string>& words) {
    const std::string shown = dosname::safe_name(words.front());
    if (session.batch_depth() >= kMaxDepth) {
        session.report(texts::kBatchTooDeep, shown);
        return 1;
    }
    int error = 0;
    std::optional<std::string> content = read_whole(path, error);
    if (!content) {
        session.report(texts::error_message(error), shown);
        return 1;
    }
    const bool outermost = session.batch_depth() == 0;
    const bool echo_before = session.echo();
    // Ctrl-C is held while the job runs and looked for between its lines;
    // a program gets its own, and its death by it is asked about the same.
    const os::HeldSignals interrupt(kInterrupt);
    Session::BatchLevel level(session);
    BatchRun run(batch_lines(*content), words);
    Session::CurrentBatch current(session, run);
    int status = 0;
    while (!run.at_end() && !session.batch_cancelled()) {
        std::string line = expand_parameters(run.take_line(), run.parameters(), find_variable);
        BatchLine batch_line = split_batch_line(line);
        if (std::all_of(batch_line.command.begin(), batch_line.command.end(), dosname::is_blank))
            continue;
        if (!label_of(batch_line.command).empty()) continue;
        const BatchControl control = batch_control(batch_line.command);
        if (session.echo() && batch_line.shown) {
            session.output().line(current_directory() + ">" + std::string(batch_line.command));
        }
        switch (control) {
            case BatchControl::remark:
                continue;
            case BatchControl::echo_off:
            case BatchControl::echo_on:
            case BatchControl::command:
                break;
        }
        status = session.run_line(batch_line.command);
        if (session.ending()) break;
        if (take_interrupt() || status == 128 + SIGINT) ask_to_end(session);
    }
    if (outermost) {
        session.cancel_batch(false);
        session.set_echo(echo_before);
    }
    return status;
}

}  // namespace karvelon::interpreter
