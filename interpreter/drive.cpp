#include "interpreter/drive.h"

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/messages.h"

namespace karvelon::interpreter {

std::optional<int> change_drive(Session& session, std::string_view command) {
    while (!command.empty() && dosname::is_blank(command.front())) command.remove_prefix(1);
    while (!command.empty() && dosname::is_blank(command.back())) command.remove_suffix(1);
    if (command.size() != 2 || command[1] != ':') return std::nullopt;
    const char letter = dosname::fold_case(command[0]);
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    if (letter == 'C') return 0;
    session.report(messages::kInvalidDrive, {});
    return 1;
}

}  // namespace karvelon::interpreter
