// A starting directory with a received file set, stand-in programs on PATH
// and an interpreter wrapper that records every command line exactly as the
// tool handed it over; and the tool started there in a pseudo-terminal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/built_programs.h"
#include "tests/harness/files.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::pty {

using testing_support::kCompanionDir;
using testing_support::kInterpreterPath;
using testing_support::kToolPath;

// Under its old name here too, for the tests that use it.
using testing_support::TemporaryDirectory;

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::write_file;
// A /bin/sh script, made executable.
void write_script(const std::filesystem::path& path, std::string_view body);

class ToolFixture {
  public:
    ToolFixture();

    // root/start: where the tool starts; root/bin: stand-ins first on PATH.
    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path start() const { return root() / "start"; }
    std::filesystem::path bin() const { return root() / "bin"; }

    // Stand-ins for the outside programs that log "name args | directory".
    void add_recording_standins(const std::vector<std::string>& names);
    // The lines logged by the stand-ins.
    std::vector<std::string> program_log() const;
    // Every interpreter command line as handed over: "/C text", or "(none)".
    std::vector<std::string> command_log() const;

    // COMSPEC: the recording wrapper around the bundled interpreter, unless
    // `comspec` is given ("" leaves COMSPEC out).
    Command command(std::optional<std::string> comspec = std::nullopt) const;

  private:
    TemporaryDirectory root_;
};

// The tool as an operator starts it from a shell: no arguments, in the test's
// own directory, with an ordinary terminal's environment.
Command tool_in_terminal();

// The questions as they stand on the screen, with the "? " of the line input.
inline constexpr std::string_view kDecodePrompt = "     7PL-file(s) decoderen: j/n? ";
inline constexpr std::string_view kExtensionPrompt = "           EXTENSIE:? ";
inline constexpr std::string_view kBasePrompt = "Naam 7PL-file(s) zonder extensie:? ";
inline constexpr std::string_view kUnpackPrompt = "Bestand uitpakken: j/n? ";
inline constexpr std::string_view kPartsNumberPrompt = "Nummer: ? ";
inline constexpr std::string_view kSingleNumberPrompt = "Nummer:? ";

// The decoding stage's command texts for base name `base`; the three copies
// run only when B names one directory after `md` (`into_b`), the received set
// is deleted only when its copy succeeded, the copies of the two programs
// only when they were made, and the deletes and the way back run only when
// `cd` entered a directory directly below the start.
std::vector<std::string> decoding_commands(const std::string& base, const std::string& pattern,
                                           bool copied = true, bool entered = true,
                                           bool decoder_copied = true,
                                           bool auto_decoder_copied = true, bool into_b = true);

// A command text as the interpreter receives it and the wrapper logs it:
// "/C " and the first 255 bytes, or "(none)" for an empty text.
std::string as_handed_over(std::string_view text);
// The texts as handed over; a text whose cut to 255 bytes would drop more
// than blanks at its end is not run at all, so it is not among them.
std::vector<std::string> handed_over(const std::vector<std::string>& texts);

// Types a line and Enter, whatever the screen shows; answer_prompt is the
// one to use at a question.
void answer(PtySession& session, std::string_view line);

// Waits until `text` stands on `row` from `column` with the cursor shown right
// after it, drawn there since keys were last typed: a question shown again,
// not the one that is still on the screen while the keys are on their way.
bool wait_for_prompt(PtySession& session, int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout = kDefaultTimeout);

// Types `line` and Enter once its own question shows (as wait_for_prompt)
// and the tool reads the keyboard key by key, so that no key can reach a
// command or the terminal's line mode. False, with nothing typed, when the
// question does not show in time.
bool answer_prompt(PtySession& session, int row, int column, std::string_view prompt,
                   std::string_view line, std::chrono::milliseconds timeout = kDefaultTimeout);
// The same for a question whose place the test does not know: wherever it
// stands, it ends right before the cursor.
bool answer_prompt(PtySession& session, std::string_view prompt, std::string_view line,
                   std::chrono::milliseconds timeout = kDefaultTimeout);

// As answer_prompt, answering with Enter on the way each failure pause that
// a command shows ("Druk op Enter om verder te gaan", drawn since keys were
// last typed, the cursor right after it); `pauses` counts them.
bool answer_prompt_after_pauses(PtySession& session, int row, int column, std::string_view prompt,
                                std::string_view line, int& pauses,
                                std::chrono::milliseconds timeout = kDefaultTimeout);

// Whether, after all the program wrote, a line feed on the bottom row
// scrolls the whole screen, as a shell expects, rather than a region the
// program left set. The session's screen stays as it is.
bool whole_screen_scrolls(const PtySession& session);

// Whether, after all the program wrote, text written past the last column
// goes on at the start of the next row (autowrap), as a shell expects.
bool line_end_wraps(const PtySession& session);

// The row on which `text` stands, 0 if none.
int find_row(const PtySession& session, std::string_view text);

}  // namespace karvelon::pty
