// copy bron [doel]
//
// Copies the files that the source (a name, a pattern or a directory) means
// into the target directory (the current one when none is given) or onto one
// target file. Shows each file copied and the count. A file is never copied
// onto itself and several files never onto one.

#include "interpreter/builtins.h"
#include "interpreter/copy_file.h"
#include "interpreter/dos_name.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"
#include "interpreter/safe_name.h"
#include "interpreter/wildcard.h"

#include <cerrno>
#include <string>
#include <vector>

namespace karvelon::interpreter {

namespace {

std::vector<Match> source_files(std::string_view typed, int& error) {
    Located whole = locate(typed);
    bool directory = !has_wildcards(typed) && whole.exists && S_ISDIR(whole.info.st_mode);
    Expansion expansion = expand(directory ? std::string(typed) + "\\*" : std::string(typed));
    error = expansion.error;
    std::vector<Match> files;
    for (Match& match : expansion.matches) {
        if (!S_ISDIR(match.info.st_mode)) files.push_back(std::move(match));
    }
    return files;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int finish(Session& session, int copied, int status) {
    session.output().line(std::to_string(copied) + std::string(messages::kCopiedSuffix));
    return status;
}

}  // namespace

int builtin_copy(Session& session, std::string_view tail) {
    Arguments arguments = parse_arguments(tail);
    // Text, binary, verify and overwrite switches: every copy is binary and whole.
    if (!accept_switches(session, arguments, "ABVY")) return 1;
    if (arguments.words.empty()) {
        session.report(messages::kMissingParameter, {});
        return 1;
    }
    if (arguments.words.size() > 2) {
        session.report(messages::kTooManyParameters, arguments.words[2]);
        return 1;
    }
    const std::string& source_typed = arguments.words[0];
    std::string target_typed = arguments.words.size() == 2 ? arguments.words[1] : "";

    int error = 0;
    std::vector<Match> sources = source_files(source_typed, error);
    if (sources.empty()) {
        session.faults().note(error, Access::read);
        session.report(messages::kFileNotFound, source_typed);
        return finish(session, 0, 1);
    }
    Located target = locate(target_typed);
    bool into_directory = target.exists && S_ISDIR(target.info.st_mode);
    if (target.error != 0 || (!into_directory && split_dos_path(target_typed).ends_in_separator)) {
        session.faults().note(target.error, Access::read);
        session.report(messages::kInvalidDirectory, target_typed);
        return finish(session, 0, 1);
    }
    if (!into_directory && sources.size() > 1) {
        session.report(messages::kCopyManyOntoOne, target_typed);
        return finish(session, 0, 1);
    }

    int copied = 0;
    int status = 0;
    for (const Match& source : sources) {
        std::string name = source.path.substr(source.path.rfind('/') + 1);
        Located destination = into_directory ? locate_in(target.path, name) : target;
        if (destination.error != 0) {
            session.faults().note(destination.error, Access::read);
            session.report(messages::error_message(destination.error), source.shown);
            status = 1;
            continue;
        }
        if (destination.exists && same_file(destination.info, source.info)) {
            session.report(messages::kCopyOntoItself, source.shown);
            status = 1;
            continue;
        }
        if (destination.exists && S_ISDIR(destination.info.st_mode)) {
            session.report(messages::error_message(EISDIR), source.shown);
            status = 1;
            continue;
        }
        CopyResult result = copy_file(source.path, source.info, destination.path);
        if (result.error != 0) {
            session.faults().note(result.error, result.access);
            session.report(messages::error_message(result.error), source.shown);
            status = 1;
            continue;
        }
        session.output().line(safe_name(source.shown));
        ++copied;
    }
    return finish(session, copied, status);
}

}  // namespace karvelon::interpreter
