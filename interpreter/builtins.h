#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dosname/command_words.h"
#include "interpreter/session.h"

namespace karvelon::interpreter {

// An internal command: it gets the raw tail of its line, writes to the
// session's output and returns its exit status.
using BuiltinFunction = int (*)(Session& session, std::string_view tail);

struct Builtin {
    std::string_view name;  // lower case
    BuiltinFunction run;
};

// The internal command of that name, in any case; nullptr for a program.
const Builtin* find_builtin(std::string_view name);

int builtin_call(Session& session, std::string_view tail);
int builtin_cd(Session& session, std::string_view tail);
int builtin_cls(Session& session, std::string_view tail);
int builtin_copy(Session& session, std::string_view tail);
int builtin_date(Session& session, std::string_view tail);
int builtin_del(Session& session, std::string_view tail);
int builtin_dir(Session& session, std::string_view tail);
int builtin_echo(Session& session, std::string_view tail);
int builtin_exit(Session& session, std::string_view tail);
int builtin_for(Session& session, std::string_view tail);
int builtin_goto(Session& session, std::string_view tail);
int builtin_help(Session& session, std::string_view tail);
int builtin_if(Session& session, std::string_view tail);
int builtin_md(Session& session, std::string_view tail);
int builtin_more(Session& session, std::string_view tail);
int builtin_path(Session& session, std::string_view tail);
int builtin_pause(Session& session, std::string_view tail);
int builtin_prompt(Session& session, std::string_view tail);
int builtin_rd(Session& session, std::string_view tail);
int builtin_rem(Session& session, std::string_view tail);
int builtin_ren(Session& session, std::string_view tail);
int builtin_set(Session& session, std::string_view tail);
int builtin_shift(Session& session, std::string_view tail);
int builtin_time(Session& session, std::string_view tail);
int builtin_type(Session& session, std::string_view tail);
int builtin_ver(Session& session, std::string_view tail);
int builtin_vol(Session& session, std::string_view tail);

// Refuses any switch not among allowed (upper-case letters), and any name
// with a "/" in it; true if all are allowed.
bool accept_switches(Session& session, const dosname::Arguments& arguments,
                     std::string_view allowed);

// What a command that takes names only does with one of them: false when it
// has reported a failure.
using NameAction = bool (*)(Session& session, const std::string& name);

// Runs act on each name of tail in turn, going on after a failure; no switch
// is allowed and one name at least is needed. 1 if anything failed.
int for_each_name(Session& session, std::string_view tail, NameAction act);

// The one name of a command that takes exactly one and no switch; nullopt
// when it has reported that there is none or more than one.
std::optional<std::string> one_name(Session& session, std::string_view tail);

}  // namespace karvelon::interpreter
