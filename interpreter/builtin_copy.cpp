// copy bron [doel] [/a] [/b] [/v] [/y] [/-y], copy a+b[+...] [doel]
//
// Copies the files that the source (a name, a pattern or a directory) means
// into the target directory (the current one when none is given) or onto one
// target file. Shows each file copied and the count. A file is never copied
// onto itself, several files never onto one, no existing file is replaced
// unless the operator says so at the terminal or gave /y (or COPYCMD
// holds /Y; /-y asks all the same), and a read-only one never. Sources
// joined by "+" go into one file (see copy_join.h); a device as the target
// (CON, NUL) gets the bytes.

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "dosname/command_words.h"
#include "dosname/dos_name.h"
#include "dosname/letter_case.h"
#include "dosname/lookup.h"
#include "dosname/safe_name.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/copy_file.h"
#include "interpreter/copy_join.h"
#include "interpreter/environment.h"
#include "interpreter/file_system.h"
#include "interpreter/question.h"
#include "interpreter/redirection.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

Expansion source_files(std::string_view typed) {
    // A pattern names no directory: looking it up would only read the
    // directory once more.
    if (dosname::has_wildcards(typed)) return expand(typed);
    Located whole = locate(typed);
    if (whole.exists && S_ISDIR(whole.info.st_mode)) return expand(std::string(typed) + "\\*");
    return expand_name(typed, whole);
}

// How many of the entries are files (directories are not copied), counted
// no further than limit.
std::size_t count_files(const Expansion& sources, std::size_t limit) {
    std::size_t files = 0;
    sources.for_each(Detail::type, [&](Match& match) {
        if (!S_ISDIR(match.info.st_mode)) ++files;
        return files < limit;
    });
    return files;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string last_component(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The target as the operator would write it: the directory as typed, then
// the name that is there.
std::string shown_target(std::string_view typed_directory, const std::string& path) {
    std::string shown(typed_directory);
    if (!shown.empty() && shown.back() != '\\') shown.push_back('\\');
    return shown + last_component(path);
}

int finish(Session& session, int copied, int status) {
    session.output().line(std::to_string(copied) + std::string(texts::kCopiedSuffix));
    return status;
}

// Whether the existing target may be replaced; asks unless all may be.
bool may_replace(Session& session, const std::string& shown, bool& replace_all) {
    if (replace_all) return true;
    std::optional<char> answer =
        ask(session, dosname::safe_name(shown) + std::string(texts::kOverwriteSuffix));
    if (!answer) {
        session.report(texts::kNotOverwritten, shown);
        return false;
    }
    if (*answer == 'A') replace_all = true;
    return *answer == 'J' || *answer == 'A';
}

// What the command line asks for.
struct CopyRequest {
    std::string source;  // as typed
    std::string target;  // as typed; empty for the current directory
    bool replace_all = false;
};

// The command's words and switches, or nothing when they are wrong (said).
std::optional<CopyRequest> read_arguments(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    // /-Y asks before replacing, also where COPYCMD says /Y.
    const std::optional<std::string> preset = find_variable("COPYCMD");
    bool replace_all = preset && dosname::to_upper(*preset).find("/Y") != std::string::npos &&
                       dosname::to_upper(*preset).find("/-Y") == std::string::npos;
    if (const auto ask_first = std::ranges::find(arguments.switches, "-Y");
        ask_first != arguments.switches.end()) {
        arguments.switches.erase(ask_first);
        replace_all = false;
    } else if (std::ranges::find(arguments.switches, "Y") != arguments.switches.end()) {
        replace_all = true;
    }
    // Text, binary and verify switches change nothing: every copy is binary and whole.
    if (!accept_switches(session, arguments, "ABVY")) return std::nullopt;
    if (arguments.words.empty()) {
        session.report(texts::kMissingParameter, {});
        return std::nullopt;
    }
    if (arguments.words.size() > 2) {
        session.report(texts::kTooManyParameters, arguments.words[2]);
        return std::nullopt;
    }
    return CopyRequest{arguments.words[0], arguments.words.size() == 2 ? arguments.words[1] : "",
                       replace_all};
}

// The sources joined by "+", each as typed.
std::vector<std::string> joined_sources(std::string_view typed) {
    std::vector<std::string> sources;
    for (std::string_view rest = typed; !rest.empty();) {
        const std::size_t plus = rest.find('+');
        if (plus != 0) sources.emplace_back(rest.substr(0, plus));
        rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus + 1);
    }
    return sources;
}

// Where the files go: into a directory, or onto one file.
struct Target {
    Located located;
    bool into_directory = false;
    std::string_view typed_directory;  // as typed, for the names shown
};

// The target of so many files, or nothing when they cannot go there (said).
std::optional<Target> find_target(Session& session, const std::string& target_typed,
                                  std::size_t files) {
    Located target = locate(target_typed);
    bool into_directory = target.exists && S_ISDIR(target.info.st_mode);
    if (target.error != 0 ||
        (!into_directory && dosname::split_dos_path(target_typed).ends_in_separator)) {
        session.faults().note(target.error, Access::read);
        session.report(texts::kInvalidDirectory, target_typed);
        return std::nullopt;
    }
    if (!into_directory && files > 1) {
        session.report(texts::kCopyManyOntoOne, target_typed);
        return std::nullopt;
    }
    std::string_view typed_directory = into_directory
                                           ? std::string_view(target_typed)
                                           : dosname::typed_directory_prefix(target_typed);
    return Target{std::move(target), into_directory, typed_directory};
}

// What each copy of the command tells the next.
struct CopyRun {
    const Target& target;
    DirectoryIndex directory;  // the names in the target directory
    bool replace_all = false;
    // The name this command wrote last, folded: a second source whose name
    // differs in case only would land on the first one's copy. The sources
    // come in listing order, in which such names stand next to each other,
    // so the last one written is the only one to compare with.
    std::string last_written;
};

// One source that is not a directory copied to where it goes, or said why
// not.
bool copy_one(Session& session, const Match& source, CopyRun& run) {
    if (!S_ISREG(source.info.st_mode)) {
        session.report(texts::kNotAFile, source.shown);
        return false;
    }
    Located destination = run.target.into_directory
                              ? run.directory.locate(last_component(source.path))
                              : run.target.located;
    if (destination.error != 0) {
        session.faults().note(destination.error, Access::read);
        session.report(texts::error_message(destination.error), source.shown);
        return false;
    }
    std::string folded = dosname::to_upper(last_component(destination.path));
    if (folded == run.last_written) {
        session.report(texts::kCopySameTarget, source.shown);
        return false;
    }
    if (destination.exists && same_file(destination.info, source.info)) {
        session.report(texts::kCopyOntoItself, source.shown);
        return false;
    }
    if (destination.exists && S_ISDIR(destination.info.st_mode)) {
        session.report(texts::error_message(EISDIR), source.shown);
        return false;
    }
    // As in DOS, a read-only file is not replaced, not even with /y.
    if (destination.exists && dosname::is_read_only(destination.info)) {
        session.report(texts::error_message(EACCES), source.shown);
        return false;
    }
    if (destination.exists &&
        !may_replace(session, shown_target(run.target.typed_directory, destination.path),
                     run.replace_all)) {
        return false;
    }
    CopyResult result = copy_file(source.path, source.info, destination.path, destination.exists);
    if (result.not_a_file) {
        session.report(texts::kNotAFile, source.shown);
        return false;
    }
    if (result.error != 0) {
        session.faults().note(result.error, result.access);
        session.report(texts::error_message(result.error), source.shown);
        return false;
    }
    run.last_written = std::move(folded);
    session.output().line(dosname::safe_name(source.shown));
    return true;
}

// Each source that is a file copied in turn, and the count said.
int copy_each(Session& session, Expansion& sources, const Target& target, bool replace_all) {
    CopyRun run{target, DirectoryIndex(target.located.path), replace_all, {}};
    int copied = 0;
    int status = 0;
    sources.for_each(Detail::status, [&](Match& source) {
        if (S_ISDIR(source.info.st_mode)) return true;
        if (copy_one(session, source, run)) {
            ++copied;
        } else {
            status = 1;
        }
        return true;
    });
    return finish(session, copied, status);
}

}  // namespace

int builtin_copy(Session& session, std::string_view tail) {
    std::optional<CopyRequest> request = read_arguments(session, tail);
    if (!request) return 1;
    const std::string& source_typed = request->source;
    const std::string& target_typed = request->target;
    if (source_typed.find('+') != std::string::npos) {
        return copy_joined(session, joined_sources(source_typed), target_typed,
                           request->replace_all);
    }
    if (const Device device = device_of(target_typed); device != Device::none) {
        return copy_to_device(session, source_typed, device, target_typed);
    }
    if (dosname::has_wildcards(target_typed)) {
        session.report(texts::kInvalidName, target_typed);
        return finish(session, 0, 1);
    }

    Expansion sources = source_files(source_typed);
    // Whether there is none, one or more is all that is needed before copying.
    const std::size_t files = count_files(sources, 2);
    if (files == 0) {
        session.faults().note(sources.error, Access::read);
        session.report(texts::kFileNotFound, source_typed);
        return finish(session, 0, 1);
    }
    std::optional<Target> target = find_target(session, target_typed, files);
    if (!target) return finish(session, 0, 1);

    return copy_each(session, sources, *target, request->replace_all);
}

}  // namespace karvelon::interpreter
