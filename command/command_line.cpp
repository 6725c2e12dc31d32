/*
 * Stateless helpers around one interpreter start: the path and the single argument are worked out
 * before it, and a failed start or a reported device fault becomes a run-time error number after
 * it. interpreter_argument cuts a long text silently, so whether the cut changes the command is a
 * separate question for cut_keeps_names. Both use kMaxCommandText, so the text judged is the text
 * sent.
 */
#include "command/command_line.h"

#include <cerrno>

#include "dosname/command_words.h"

namespace karvelon::command {

std::optional<std::string> find_comspec(const std::vector<std::string>& environment) {
    constexpr std::string_view kName = "COMSPEC=";
    for (const std::string& entry : environment) {
        if (entry.compare(0, kName.size(), kName) != 0) continue;
        const std::size_t start = entry.find_first_not_of(' ', kName.size());
        // An empty or all-space value still counts as found and gives an empty string; nullopt
        // means there is no such entry.
        return start == std::string::npos ? std::string() : entry.substr(start);
    }
    return std::nullopt;
}

bool cut_keeps_names(std::string_view command_text) {
    if (command_text.size() <= kMaxCommandText) return true;
    const dosname::CommandWord whole = dosname::split_command_word(command_text);
    const dosname::CommandWord cut =
        dosname::split_command_word(command_text.substr(0, kMaxCommandText));
    if (whole.name != cut.name) return false;
    const dosname::Arguments whole_arguments = dosname::parse_arguments(whole.tail);
    const dosname::Arguments cut_arguments = dosname::parse_arguments(cut.tail);
    return whole_arguments.words == cut_arguments.words &&
           whole_arguments.switches == cut_arguments.switches;
}

std::optional<std::string> interpreter_argument(std::string_view command_text) {
    if (command_text.empty()) return std::nullopt;
    std::string argument = "/C ";
    // substr stops at the end of a shorter text, so the argument is at most 3 + 255 = 258 bytes.
    argument += command_text.substr(0, kMaxCommandText);
    return argument;
}

int start_failure_error(int error_number, bool directory_missing) {
    switch (error_number) {
        case ENOENT:
            // Only ENOENT looks at the flag, since it alone leaves open whether the file or its
            // directory is missing.
            return directory_missing ? 76 : 53;
        case ENOTDIR:
            return 76;
        case EACCES:
            return 75;
        case EMFILE:
        case ENFILE:
            return 67;
        case ENOMEM:
        case E2BIG:
            return 7;
        default:
            return 51;
    }
}

int device_failure_error(std::string_view kind) {
    struct Entry {
        std::string_view kind;
        int error;
    };
    static constexpr Entry kTable[] = {
        {"write-protected", 70},  {"no-unit", 57},      {"not-ready", 71},   {"bad-command", 51},
        {"data-error", 72},       {"bad-length", 51},   {"seek-error", 72},  {"unknown-medium", 72},
        {"sector-not-found", 72}, {"out-of-paper", 27}, {"write-fault", 72}, {"read-fault", 72},
        {"general-failure", 57},
    };
    for (const Entry& e : kTable) {
        if (e.kind == kind) return e.error;
    }
    // Kinds match exactly, case included; one outside the table gets the same 51 as "bad-command".
    return 51;
}

}  // namespace karvelon::command
