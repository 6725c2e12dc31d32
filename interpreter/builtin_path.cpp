// path, path map;map..., path ;
//
// Shows or sets where programs are looked for. Typed the DOS way, with ";"
// between the directories and "C:\" for the root, it is stored the Linux
// way, so that the programs started afterwards search the same places.

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "interpreter/builtins.h"
#include "interpreter/environment.h"
#include "interpreter/file_system.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

std::string linux_search_path(std::string_view typed) {
    std::string path;
    bool first = true;
    while (!typed.empty()) {
        const std::size_t end = typed.find(';');
        std::string_view piece = typed.substr(0, end);
        typed = end == std::string_view::npos ? std::string_view{} : typed.substr(end + 1);
        if (piece.size() >= 2 && piece[1] == ':' && dosname::fold_case(piece[0]) == 'C')
            piece.remove_prefix(2);
        if (piece.empty()) continue;
        if (!first) path.push_back(':');
        first = false;
        // Found without regard to case, as every DOS name is ("\USR\BIN").
        const Located found = locate(piece);
        if (found.exists) {
            path.append(found.path);
        } else {
            for (const char c : piece) path.push_back(c == '\\' ? '/' : c);
        }
    }
    return path;
}

}  // namespace

int builtin_path(Session& session, std::string_view tail) {
    while (!tail.empty() && (dosname::is_blank(tail.front()) || tail.front() == '='))
        tail.remove_prefix(1);
    while (!tail.empty() && dosname::is_blank(tail.back())) tail.remove_suffix(1);
    if (tail.empty()) {
        std::optional<std::string> path = find_variable("PATH");
        if (path && !path->empty()) {
            session.output().line("PATH=" + dosname::safe_name(*path));
        } else {
            session.output().line(texts::kNoPath);
        }
        return 0;
    }
    set_variable("PATH", linux_search_path(tail));
    return 0;
}

}  // namespace karvelon::interpreter
