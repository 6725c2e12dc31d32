/*
 * Finds internal commands by name and gives them their shared argument checks. A name is looked up
 * in a sorted table fixed at compile time, and the function found there gets the raw tail of its
 * line. for_each_name and one_name split such a tail into switches and words, pass both through
 * accept_switches and only then use the names. Each refusal is reported where it is found, so
 * callers have only to return a failure.
 */
#include "interpreter/builtins.h"

#include <algorithm>
#include <array>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Aliases such as cd and chdir are separate entries with one function. A new entry goes in at its
// sorted place and in lower case, since the lookup lowers the typed name.
constexpr std::array kBuiltins = {
    Builtin{"call", builtin_call},     Builtin{"cd", builtin_cd},
    Builtin{"chdir", builtin_cd},      Builtin{"cls", builtin_cls},
    Builtin{"copy", builtin_copy},     Builtin{"date", builtin_date},
    Builtin{"del", builtin_del},       Builtin{"dir", builtin_dir},
    Builtin{"echo", builtin_echo},     Builtin{"erase", builtin_del},
    Builtin{"exit", builtin_exit},     Builtin{"for", builtin_for},
    Builtin{"goto", builtin_goto},     Builtin{"help", builtin_help},
    Builtin{"if", builtin_if},         Builtin{"md", builtin_md},
    Builtin{"mkdir", builtin_md},      Builtin{"more", builtin_more},
    Builtin{"path", builtin_path},     Builtin{"pause", builtin_pause},
    Builtin{"prompt", builtin_prompt}, Builtin{"rd", builtin_rd},
    Builtin{"rem", builtin_rem},       Builtin{"ren", builtin_ren},
    Builtin{"rename", builtin_ren},    Builtin{"rmdir", builtin_rd},
    Builtin{"set", builtin_set},       Builtin{"shift", builtin_shift},
    Builtin{"time", builtin_time},     Builtin{"type", builtin_type},
    Builtin{"ver", builtin_ver},       Builtin{"vol", builtin_vol},
};
static_assert(std::ranges::is_sorted(kBuiltins, {}, &Builtin::name), "kept sorted for lookup");

}  // namespace

const Builtin* find_builtin(std::string_view name) {
    std::string lower = dosname::to_lower(name);
    // lower_bound gives the first entry not less than the name, so "dog" lands on "echo"; the
    // equality test below turns that into nullptr.
    const auto* found =
        std::ranges::lower_bound(kBuiltins, std::string_view(lower), {}, &Builtin::name);
    return found != kBuiltins.end() && found->name == lower ? &*found : nullptr;
}

bool accept_switches(Session& session, const dosname::Arguments& arguments,
                     std::string_view allowed) {
    // There is no early return, so that each bad switch and name gets its own report.
    bool all_allowed = true;
    for (const std::string& name : arguments.switches) {
        if (name.size() != 1 || allowed.find(name[0]) == std::string_view::npos) {
            session.report(texts::kInvalidSwitch, "/" + name);
            all_allowed = false;
        }
    }
    // On Linux a "/" in a name would lead into another directory.
    for (const std::string& word : arguments.words) {
        if (dosname::has_slash_in_name(word)) {
            session.report(texts::kInvalidName, word);
            all_allowed = false;
        }
    }
    return all_allowed;
}

int for_each_name(Session& session, std::string_view tail, NameAction act) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return 1;
    if (arguments.words.empty()) {
        session.report(texts::kMissingParameter, {});
        return 1;
    }
    int status = 0;
    for (const std::string& name : arguments.words) {
        // With "a b" and a failure on a, b is still acted on and the status stays 1.
        if (!act(session, name)) status = 1;
    }
    return status;
}

std::optional<std::string> one_name(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "")) return std::nullopt;
    if (arguments.words.empty()) {
        session.report(texts::kMissingParameter, {});
        return std::nullopt;
    }
    if (arguments.words.size() > 1) {
        // The report names the first word too many: for "a b c" that is b.
        session.report(texts::kTooManyParameters, arguments.words[1]);
        return std::nullopt;
    }
    return std::move(arguments.words[0]);
}

}  // namespace karvelon::interpreter
