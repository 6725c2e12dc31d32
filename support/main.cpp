// The process entry: start-up checks, the console, the dialogue, and the one
// way out, with exit status 0 whatever happened.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "command/command_runner.h"
#include "console/console.h"
#include "console/terminal.h"
#include "dialogue/dialogue.h"
#include "os/unique_fd.h"
#include "os/write_all.h"
#include "support/ending.h"
#include "support/error_report.h"
#include "support/startup_checks.h"
#include "support/terminal_kind.h"

extern char** environ;

namespace {

// A refused start writes at the cursor, with no line end, and nothing else.
// Nothing here allocates: it also reports that memory ran out.
void show_refusal(std::string_view message) {
    const karvelon::os::UniqueFd tty(::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    [[maybe_unused]] const int error =
        karvelon::os::write_all(tty.valid() ? tty.get() : STDERR_FILENO, message);
}

std::vector<std::string> environment_at_start() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    return entries;
}

}  // namespace

int main() {
    using namespace karvelon;
    if (const auto refused = startup::refusal()) {
        show_refusal(*refused);
        return 0;
    }
    startup::HeapReserve reserve;
    if (!reserve.held()) {
        show_refusal(startup::kMemoryRefusal);
        return 0;
    }
    if (!startup::terminal_can_show_screen(std::getenv("TERM"))) {
        show_refusal(startup::kDumbTerminalMessage);
        return 0;
    }
    std::unique_ptr<console::Console> console;
    std::optional<command::CommandRunner> runner;
    try {
        console = console::Console::open();
        if (console) runner.emplace(*console, environment_at_start());
    } catch (const console::TerminalGone&) {
        // Hung up before the first answer could even be asked for.
        return 0;
    } catch (const std::bad_alloc&) {
        // The terminal back as found first, then the refusal where the cursor stands.
        runner.reset();
        console.reset();
        reserve.release();
        show_refusal(startup::kMemoryRefusal);
        return 0;
    }
    if (!console) {
        show_refusal("karvelon: geen terminal (/dev/tty)\n");
        return 0;
    }
    dialogue::Dialogue dialogue(*console, *runner);
    try {
        dialogue.run_dialogue();
    } catch (const RuntimeError& error) {
        // The report itself needs a little memory, which error 14 has used up.
        reserve.release();
        stop_with_error(*console, error.number, error.statement_counter);
    } catch (const console::EndSignal&) {
        // An ending signal: the normal ending, without a report.
    } catch (const console::TerminalGone&) {
        // Hung up: give back what can still be given back.
    }
    end_program(*console);
}
