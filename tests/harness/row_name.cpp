#include "tests/harness/row_name.h"

#include <cctype>

namespace karvelon::testing_support {

std::string row_name(std::string_view words) {
    std::string name;
    bool word_start = true;
    for (const char letter : words) {
        const unsigned char byte = static_cast<unsigned char>(letter);
        if (letter == '\'') continue;  // "program's" is one word
        // The wildcards spelled, as they tell DOS patterns apart ("del *.*", "del *").
        if (letter == '*' || letter == '?') {
            name += letter == '*' ? "Star" : "Query";
            word_start = true;
            continue;
        }
        if (std::isalnum(byte) == 0) {
            word_start = true;
        } else {
            name += word_start ? static_cast<char>(std::toupper(byte)) : letter;
            word_start = false;
        }
    }
    return name;
}

}  // namespace karvelon::testing_support
