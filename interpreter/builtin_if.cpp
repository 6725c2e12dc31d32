// if [not] exist naam opdracht, if [not] errorlevel n opdracht,
// if [not] tekst1==tekst2 opdracht
//
// Runs the command when the condition holds: the name (or a pattern) is
// there, the last command's status is at least n, the two texts are the
// same (case counts, as in DOS).

#include <algorithm>

#include "dosname/dos_name.h"
#include "interpreter/batch_syntax.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/redirection.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

bool exists(std::string name) {
    std::erase(name, '"');
    // "if exist DOEL\NUL": DOS's way to ask whether the directory is there.
    if (device_of(name) == Device::null) {
        const std::string_view directory = dosname::typed_directory_prefix(name);
        if (directory.empty()) return true;
        Located found = locate(directory);
        return found.exists && S_ISDIR(found.info.st_mode);
    }
    Expansion expansion = expand(name);
    if (expansion.error != 0) return false;
    bool found = false;
    expansion.for_each(Detail::type, [&found](Match&) {
        found = true;
        return false;
    });
    return found;
}

bool holds(const Session& session, const Condition& condition) {
    switch (condition.kind) {
        case Condition::Kind::exist:
            return exists(condition.first);
        case Condition::Kind::errorlevel:
            return errorlevel_reaches(condition.first, session.errorlevel());
        case Condition::Kind::equal:
            return condition.first == condition.second;
    }
    return false;
}

}  // namespace

int builtin_if(Session& session, std::string_view tail) {
    std::optional<Condition> condition = parse_condition(tail);
    if (!condition) {
        session.report(texts::kSyntaxError, {});
        return 1;
    }
    if (holds(session, *condition) == condition->negated) return 0;
    return session.run_command(condition->command);
}

}  // namespace karvelon::interpreter
