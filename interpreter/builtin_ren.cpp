// ren oud nieuw, rename oud nieuw
//
// Gives a file or directory a new name in the same directory. The new name
// may differ from the old one in case only; another entry of that name is
// never replaced, not even one that is a link to the same file, and the new
// name may hold no wildcard.

#include "dosname/command_words.h"
#include "dosname/dos_name.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/messages.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace karvelon::interpreter {

int builtin_ren(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.size() < 2) {
        session.report(messages::kMissingParameter, {});
        return 1;
    }
    if (arguments.words.size() > 2) {
        session.report(messages::kTooManyParameters, arguments.words[2]);
        return 1;
    }
    const std::string& old_name = arguments.words[0];
    const std::string& new_name = arguments.words[1];
    if (dosname::has_wildcards(old_name)) {
        session.report(messages::kNoWildcards, old_name);
        return 1;
    }
    if (dosname::has_wildcards(new_name)) {
        session.report(messages::kInvalidName, new_name);
        return 1;
    }
    if (new_name.find('\\') != std::string::npos) {
        session.report(messages::kInvalidSwitch, new_name);
        return 1;
    }
    Located source = locate(old_name);
    if (source.error != 0 || !source.exists) {
        session.faults().note(source.error, Access::read);
        session.report(messages::kFileNotFound, old_name);
        return 1;
    }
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
        session.report(messages::kFileExists, new_name);
        return 1;
    }
    // Only a change of case may go over an entry that is already there: the same one.
    unsigned flags = same_entry ? 0 : RENAME_NOREPLACE;
    if (::renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target_path.c_str(), flags) != 0) {
        int error = errno;
        if (error == EINVAL && flags != 0 &&
            ::rename(source.path.c_str(), target_path.c_str()) == 0) {
            return 0;
        }
        session.faults().note(error, Access::write);
        session.report(messages::error_message(error), old_name);
        return 1;
    }
    return 0;
}

}  // namespace karvelon::interpreter
