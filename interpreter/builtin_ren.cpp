// ren oud nieuw, rename oud nieuw
//
// Gives a file or directory a new name in the same directory. The new name
// may differ from the old one in case only; another entry of that name is
// never replaced, not even one that is a link to the same file. With
// wildcards ("ren *.TXT *.BAK") each file that the old name matches is
// renamed by the new one as DOS does (see rename_pattern.h).

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "dosname/command_words.h"
#include "dosname/dos_name.h"
#include "dosname/rename_pattern.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Gives the entry found as source (typed as old_name) the name new_name in
// its directory; false when it reported a failure.
bool rename_one(Session& session, const Located& source, std::string_view old_name,
                const std::string& new_name) {
    Located target = locate(std::string(dosname::typed_directory_prefix(old_name)) + new_name);
    // The names are compared, not what they lead to: a link and its target,
    // or two hard links, are two entries, and one must not replace the other.
    bool same_entry = target.exists && target.path == source.path;
    // The name found for the new one is the old entry itself when only the
    // case changes; the new name is then the one typed.
    std::size_t slash = source.path.rfind('/');
    std::string target_path =
        same_entry ? (slash == std::string::npos ? "" : source.path.substr(0, slash + 1)) + new_name
                   : target.path;
    if (target.exists && !same_entry) {
        session.report(texts::kFileExists, new_name);
        return false;
    }
    // Only a change of case may go over an entry that is already there: the same one.
    unsigned flags = same_entry ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target_path.c_str(), flags) != 0) {
        int error = errno;
        if (error == EINVAL && flags != 0 &&
            ::rename(source.path.c_str(), target_path.c_str()) == 0) {
            return true;
        }
        session.faults().note(error, Access::write);
        session.report(texts::error_message(error), old_name);
        return false;
    }
    return true;
}

// "ren *.TXT *.BAK": each file that the pattern matches (no directory, no
// hidden name) gets the name that the new pattern makes of its own; the
// matches are all found before the first is renamed, so none is renamed
// twice.
int rename_matches(Session& session, const std::string& old_pattern,
                   const std::string& new_pattern) {
    Expansion expansion = expand(old_pattern);
    std::vector<std::pair<Located, std::string>> matches;
    if (expansion.error == 0) {
        expansion.for_each(Detail::type, [&](Match& match) {
            if (S_ISDIR(match.info.st_mode)) return true;
            Located source;
            source.path = match.path;
            source.exists = true;
            source.info = match.info;
            matches.emplace_back(std::move(source), match.shown);
            return true;
        });
    }
    if (matches.empty()) {
        session.faults().note(expansion.error, Access::read);
        session.report(texts::kFileNotFound, old_pattern);
        return 1;
    }
    int status = 0;
    for (const auto& [source, shown] : matches) {
        const std::string old_name(shown.substr(shown.find_last_of('\\') + 1));
        const std::string new_name = dosname::rename_by_pattern(old_name, new_pattern);
        if (new_name == old_name) continue;
        if (new_name.empty()) {
            session.report(texts::kInvalidName, shown);
            status = 1;
            continue;
        }
        if (!rename_one(session, source, shown, new_name)) status = 1;
    }
    return status;
}

}  // namespace

int builtin_ren(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.size() < 2) {
        session.report(texts::kMissingParameter, {});
        return 1;
    }
    if (arguments.words.size() > 2) {
        session.report(texts::kTooManyParameters, arguments.words[2]);
        return 1;
    }
    const std::string& old_name = arguments.words[0];
    const std::string& new_name = arguments.words[1];
    if (new_name.find('\\') != std::string::npos) {
        session.report(texts::kInvalidSwitch, new_name);
        return 1;
    }
    if (dosname::has_wildcards(old_name)) return rename_matches(session, old_name, new_name);
    if (dosname::has_wildcards(new_name)) {
        // One file by a pattern: "ren LEES.TXT *.BAK".
        Located source = locate(old_name);
        if (source.error != 0 || !source.exists) {
            session.faults().note(source.error, Access::read);
            session.report(texts::kFileNotFound, old_name);
            return 1;
        }
        const std::string_view base =
            std::string_view(source.path).substr(source.path.rfind('/') + 1);
        return rename_one(session, source, old_name, dosname::rename_by_pattern(base, new_name))
                   ? 0
                   : 1;
    }
    Located source = locate(old_name);
    if (source.error != 0 || !source.exists) {
        session.faults().note(source.error, Access::read);
        session.report(texts::kFileNotFound, old_name);
        return 1;
    }
    return rename_one(session, source, old_name, new_name) ? 0 : 1;
}

}  // namespace karvelon::interpreter
