#include "interpreter/environment.h"

#include <cstdlib>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX names it only here

namespace karvelon::interpreter {

std::optional<std::string> find_variable(std::string_view name) {
    const std::string upper = dosname::to_upper(name);
    if (const char* value = std::getenv(upper.c_str())) return std::string(value);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos &&
            dosname::equals_ignoring_case(text.substr(0, equals), name)) {
            return std::string(text.substr(equals + 1));
        }
    }
    return std::nullopt;
}

void set_variable(std::string_view name, std::string_view value) {
    const std::string upper = dosname::to_upper(name);
    if (value.empty()) {
        ::unsetenv(upper.c_str());
    } else {
        ::setenv(upper.c_str(), std::string(value).c_str(), 1);
    }
}

std::vector<std::string> variables() {
    std::vector<std::string> all;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        all.emplace_back(*entry);
    }
    return all;
}

}  // namespace karvelon::interpreter
