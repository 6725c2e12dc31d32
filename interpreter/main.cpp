// karvelon-cmd [/C opdracht]
//
// The command interpreter that karvelon hands its command lines to. With
// "/C" it runs one line and ends with that line's status; with no arguments
// it reads lines at its prompt until `exit` or the end of input. Either way
// it reports where it ended to the tool (see report_channel.h).

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/failure_pause.h"
#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/command_line.h"
#include "interpreter/environment.h"
#include "interpreter/file_system.h"
#include "interpreter/line_splitter.h"
#include "interpreter/output.h"
#include "interpreter/prompt_text.h"
#include "interpreter/report_channel.h"
#include "interpreter/session.h"
#include "interpreter/texts.h"
#include "os/report_records.h"

namespace {

using namespace karvelon::interpreter;
namespace dosname = karvelon::dosname;

// Started by the tool, which names the report channel: a tool killed outright
// must not leave this interpreter and its programs running on, reading the
// keys typed at the shell, so its death ends them as a hang-up would.
void end_with_the_tool() {
    const char* value = std::getenv(karvelon::os::kReportVariable);
    if (value == nullptr) return;
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    // Dead already before that: the tool's end of the channel is closed.
    const std::optional<int> fd = karvelon::os::parse_report_fd(value);
    pollfd channel{fd.value_or(-1), POLLOUT, 0};
    if (fd && ::poll(&channel, 1, 0) == 1 && (channel.revents & POLLERR) != 0) ::raise(SIGHUP);
}

// Does nothing but cut a wait for the next line short.
extern "C" void on_interrupt(int /*signal_number*/) {}

std::string prompt(const Session& session) {
    PromptFacts facts;
    facts.directory = dosname::safe_name(session.directory());
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    ::localtime_r(&clock.tv_sec, &facts.now);
    facts.hundredths = static_cast<int>(clock.tv_nsec / 10'000'000);
    const std::optional<std::string> text = find_variable("PROMPT");
    return render_prompt(text && !text->empty() ? std::string_view(*text) : kDefaultPrompt, facts);
}

// Waits until standard input has something to read; false when a Ctrl-C
// came first. SIGINT is held except inside this wait, which lets it in
// atomically, so that one typed just before the wait is not lost.
bool wait_for_input(const sigset_t& open_mask) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &open_mask) >= 0) return true;
    // Only SIGINT has a handler here to cut the wait short; another failure
    // is the read's to say.
    return errno != EINTR;
}

int interactive(Session& session) {
    // Ctrl-C at the prompt must not end the session: it drops the line
    // being typed and gives a new prompt. Programs get it back.
    struct sigaction interrupt {};
    interrupt.sa_handler = on_interrupt;
    sigemptyset(&interrupt.sa_mask);
    ::sigaction(SIGINT, &interrupt, nullptr);
    std::signal(SIGQUIT, SIG_IGN);
    sigset_t interrupt_only;
    sigemptyset(&interrupt_only);
    sigaddset(&interrupt_only, SIGINT);
    sigset_t open_mask;
    ::sigprocmask(SIG_BLOCK, &interrupt_only, &open_mask);
    sigdelset(&open_mask, SIGINT);
    session.output().line(texts::kWelcome);
    LineSplitter lines;
    char buffer[4096];
    for (;;) {
        if (session.echo()) session.output().write(prompt(session));
        session.output().flush();
        std::optional<std::string> line;
        while (!(line = lines.next_line())) {
            if (!wait_for_input(open_mask)) {
                lines = LineSplitter();
                session.output().write("\n");
                if (session.echo()) session.output().write(prompt(session));
                session.output().flush();
                continue;
            }
            ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                line = lines.rest();
                if (!line) {
                    session.output().line("");
                    return 0;
                }
                break;
            }
            lines.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
        session.run_line(*line);
        if (session.ending()) return 0;
    }
}

// md, copy and cd: where a failure (a full disk, a name that cannot be made
// or entered) decides what the run does next.
bool waits_after_failure(std::string_view line) {
    const std::string_view name = dosname::split_command_word(line).name;
    for (std::string_view command : {"md", "mkdir", "copy", "cd", "chdir"}) {
        if (dosname::equals_ignoring_case(name, command)) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    end_with_the_tool();
    ReportChannel channel = ReportChannel::from_environment();
    // An ignored SIGCHLD, inherited from whoever started us, would make the
    // kernel reap programs before we can wait for them.
    std::signal(SIGCHLD, SIG_DFL);

    std::string command_tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_tail.push_back(' ');
        command_tail.append(argv[i]);
    }
    Output output(STDOUT_FILENO, STDERR_FILENO);
    Session session(output);
    session.set_directory(starting_directory());
    Invocation invocation = parse_invocation(command_tail);
    int status = 0;
    switch (invocation.mode) {
        case Invocation::Mode::interactive:
            status = interactive(session);
            break;
        case Invocation::Mode::one_line:
            status = session.run_line(invocation.line);
            // The tool clears the screen once the command returns: a failure
            // of the commands that make B and fill and enter it stays until
            // it is read, as the companions' do.
            // A device failure ends the tool with its report instead, which
            // leaves the screen as it is.
            if (status != 0 && session.failure_to_read() && !session.faults().last() &&
                waits_after_failure(invocation.line)) {
                output.flush();
                karvelon::common::pause_after_failure();
            }
            break;
        case Invocation::Mode::unknown:
            output.error(texts::kUsage);
            status = 2;
            break;
    }
    output.flush();
    channel.send(session.directory(), session.faults().last(), output.plain_text_only());
    if (session.terminating_signal() != 0) return 128 + session.terminating_signal();
    return status;
}
