#include "interpreter/drive.h"

#include <algorithm>
#include <array>
#include <string>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

std::optional<int> change_drive(Session& session, std::string_view command) {
    while (!command.empty() && dosname::is_blank(command.front())) command.remove_prefix(1);
    while (!command.empty() && dosname::is_blank(command.back())) command.remove_suffix(1);
    if (command.size() != 2 || command[1] != ':') return std::nullopt;
    const char letter = dosname::fold_case(command[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    if (letter == 'C') return 0;
    session.report(texts::kInvalidDrive, {});
    return 1;
}

bool refuse_other_drive(Session& session, std::string_view command_name, std::string_view tail) {
    static constexpr std::array<std::string_view, 16> kNameCommands = {
        "cd",   "chdir", "copy", "del",    "dir",   "erase", "md",  "mkdir",
        "more", "rd",    "ren",  "rename", "rmdir", "type",  "vol", "call"};
    const std::string name = dosname::to_lower(command_name);
    if (std::ranges::find(kNameCommands, name) == kNameCommands.end()) return false;
    for (const std::string& word : dosname::parse_arguments(tail).words) {
        if (word.size() >= 2 && word[1] == ':' && dosname::fold_case(word[0]) >= 'A' &&
            dosname::fold_case(word[0]) <= 'Z' && dosname::fold_case(word[0]) != 'C') {
            session.report(texts::kInvalidDrive, {});
            return true;
        }
    }
    return false;
}

}  // namespace karvelon::interpreter
