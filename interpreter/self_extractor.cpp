/*
 * Runs a DOS program by handing the archive it carries to the matching unpacker. The archive kind
 * picks the command line, the unpacker is looked up along PATH, and start_program's result becomes
 * the status. Without an archive or an unpacker, a message is shown and the run pauses before a
 * fixed status is returned.
 */
#include "interpreter/self_extractor.h"

#include "common/failure_pause.h"
#include "dosname/safe_name.h"
#include "interpreter/program_runner.h"
#include "interpreter/program_search.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// These follow the shell's convention: 126 for a program that was found but cannot be run, 127 for
// one that is not found.
constexpr int kNotRunStatus = 126;
constexpr int kNotFoundStatus = 127;

// The command line of the companion for the archive in the file at path.
std::vector<std::string> unpacking_command(ArchiveKind kind, const std::string& path) {
    // A name that begins with "-" must not read as an option.
    std::string name = path.starts_with('/') || path.starts_with("./") ? path : "./" + path;
    // For "-a.exe" holding a ZIP archive this gives "pkunzip ./-a.exe".
    switch (kind) {
        case ArchiveKind::zip:
            return {"pkunzip", name};
        case ArchiveKind::arj:
            return {"arj", "e", name};
        case ArchiveKind::lzh:
            break;
    }
    return {"lha", "e", name};
}

// The output is flushed before the pause, so that nothing written earlier is held back while the
// operator reads.
void fail_readably(Session& session, std::string_view message, std::string_view name) {
    session.report(message, name);
    session.output().flush();
    common::pause_after_failure();
}

}  // namespace

int run_dos_program(Session& session, const ProgramFile& program,
                    const std::vector<std::string>& words) {
    // Without a "/" rfind gives npos, and adding 1 wraps to 0, so the whole path is shown.
    const std::string shown =
        dosname::safe_name(std::string_view(program.path).substr(program.path.rfind('/') + 1));
    if (!program.archive) {
        fail_readably(session, texts::kDosProgram, shown);
        return kNotRunStatus;
    }
    // The first word is the program's own name, so only a second one counts as an argument.
    if (words.size() > 1) session.report(texts::kArgumentsIgnored, shown);
    std::vector<std::string> command = unpacking_command(*program.archive, program.path);
    std::optional<std::string> companion = find_path_program(command[0]);
    if (!companion) {
        fail_readably(session, texts::kUnpackerMissing, command[0]);
        return kNotFoundStatus;
    }
    return start_program(session, *companion, command, command[0]);
}

}  // namespace karvelon::interpreter
