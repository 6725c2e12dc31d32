/*
 * Builds the prompt as one string, reading its text from left to right: plain characters are
 * copied, and a "$" with the letter after it gives way to its value. Directory and clock come in
 * through the facts argument, so the result depends on the arguments alone. The date, time and
 * version functions can also be called on their own.
 */
#include "interpreter/prompt_text.h"

#include <array>
#include <cstdio>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

// The remainder keeps a positive value to two digits, so 105 gives "05" and 7 gives "07"; the
// buffer holds these with room to spare.
std::string two_digits(int value) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02d", value % 100);
    return text.data();
}

}  // namespace

std::string render_prompt(std::string_view text, const PromptFacts& facts) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "$" that ends the text stands for itself, so "A$" shows "A$". The same test keeps the
        // ++i below within the text.
        if (text[i] != '$' || i + 1 == text.size()) {
            shown.push_back(text[i]);
            continue;
        }
        // Stepping onto the letter here uses up the pair, so "$$G" shows "$G" and not "$>".
        switch (dosname::fold_case(text[++i])) {
            case 'P':
                shown.append(facts.directory);
                break;
            case 'G':
                shown.push_back('>');
                break;
            case 'L':
                shown.push_back('<');
                break;
            case 'B':
                shown.push_back('|');
                break;
            case 'Q':
                shown.push_back('=');
                break;
            case '$':
                shown.push_back('$');
                break;
            case 'T':
                shown.append(time_text(facts.now, facts.hundredths));
                break;
            case 'D':
                shown.append(date_text(facts.now));
                break;
            case 'V':
                shown.append(version_text());
                break;
            case 'N':
                shown.push_back('C');
                break;
            case '_':
                shown.push_back('\n');
                break;
            case 'E':
                shown.push_back('\x1b');
                break;
            case 'H':
                shown.push_back('\b');
                break;
            default:
                break;
        }
    }
    return shown;
}

std::string date_text(const std::tm& now) {
    static constexpr std::array<std::string_view, 7> kDays = {"zo", "ma", "di", "wo",
                                                              "do", "vr", "za"};
    // tm_wday counts from Sunday as 0, which is why the table starts with "zo"; 6 gives "za".
    std::string text(kDays.at(static_cast<std::size_t>(now.tm_wday % 7)));
    text.push_back(' ');
    text.append(two_digits(now.tm_mday));
    text.push_back('-');
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 127 become "01" and "2027".
    text.append(two_digits(now.tm_mon + 1));
    text.push_back('-');
    text.append(std::to_string(now.tm_year + 1900));
    return text;
}

std::string time_text(const std::tm& now, int hundredths) {
    return two_digits(now.tm_hour) + ":" + two_digits(now.tm_min) + ":" + two_digits(now.tm_sec) +
           "," + two_digits(hundredths);
}

std::string_view version_text() {
    return "KARVELON-opdrachtinterpreter versie 1.0";
}

}  // namespace karvelon::interpreter
