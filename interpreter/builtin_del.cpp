// del bestand..., erase bestand...
//
// Deletes the files that each name or pattern means; directories and
// read-only files stay. A pattern that means every file in the directory is
// asked about first, and so is a directory's name, which means its files.

#include <unistd.h>

#include <cerrno>

#include "dosname/dos_name.h"
#include "dosname/lookup.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/question.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Only "J" deletes every file; no terminal to ask at deletes none.
bool all_may_go(Session& session, const std::string& name) {
    std::optional<char> answer = ask(session, texts::kDeleteAllQuestion);
    if (!answer) session.report(texts::kNothingDeleted, name);
    return answer == 'J';
}

// "del SUB" means the files in SUB, as in DOS: "SUB\*.*", which is asked about.
std::string meant(const std::string& name) {
    if (dosname::has_wildcards(name)) return name;
    Located whole = locate(name);
    if (!whole.exists || !S_ISDIR(whole.info.st_mode)) return name;
    return name.ends_with('\\') ? name + "*.*" : name + "\\*.*";
}

bool delete_files(Session& session, const std::string& typed) {
    const std::string name = meant(typed);
    if (dosname::matches_every_name(name.substr(dosname::typed_directory_prefix(name).size())) &&
        !all_may_go(session, typed)) {
        return false;
    }
    Expansion expansion = expand(name);
    bool deleted_any = false;
    bool refused_any = false;
    bool met_directory = false;
    std::size_t matches = 0;
    bool ok = true;
    // Whether an entry is a directory, and a file's write bits.
    expansion.for_each(Detail::size, [&](Match& match) {
        ++matches;
        if (S_ISDIR(match.info.st_mode)) {
            met_directory = true;
            return true;
        }
        // As in DOS, a read-only file stays.
        if (dosname::is_read_only(match.info)) {
            session.report(texts::error_message(EACCES), match.shown);
            ok = false;
            refused_any = true;
            return true;
        }
        if (::unlink(match.path.c_str()) != 0) {
            session.faults().note(errno, Access::write);
            session.report(texts::error_message(errno), match.shown);
            ok = false;
        }
        deleted_any = true;
        return true;
    });
    if (!deleted_any && !refused_any) {
        session.faults().note(expansion.error, Access::read);
        bool only_directory = met_directory && matches == 1;
        session.report(only_directory ? texts::error_message(EISDIR) : texts::kFileNotFound, name);
        ok = false;
    }
    return ok;
}

}  // namespace

int builtin_del(Session& session, std::string_view tail) {
    return for_each_name(session, tail, delete_files);
}

}  // namespace karvelon::interpreter
