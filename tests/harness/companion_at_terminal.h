// A companion (auto7, karvelon-7plus, an unpacker) as the operator starts one
// by hand at the shell: in a 25x80 pseudo-terminal, in a directory of the
// test's, with an interactive shell's environment unless the test gives its
// own. The terminal's counterpart of process::run_without_terminal; the
// session is a PtySession, so the test waits for the companion's questions
// and its end (wait_until, wait_for_exit) and reads its screen as any other.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/pty_session.h"

namespace karvelon::pty {

class CompanionAtTerminal : public PtySession {
  public:
    // The size of the screen the DOS programs were written for.
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    // Starts program at once, with arguments after its own name.
    CompanionAtTerminal(const std::filesystem::path& program,
                        const std::filesystem::path& directory,
                        std::vector<std::string> arguments = {},
                        std::vector<std::string> environment = terminal_environment());
};

}  // namespace karvelon::pty
