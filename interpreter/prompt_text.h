#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace karvelon::interpreter {

// What the "$" codes of a prompt stand for at the moment it is shown.
struct PromptFacts {
    std::string directory;  // the current directory, safe to show
    std::tm now{};
    int hundredths = 0;
};

// The prompt that prompt's text asks for, with DOS's codes: $P directory,
// $G >, $L <, $B |, $Q =, $$ $, $T time, $D date, $V version, $N drive,
// $_ new line, $E escape, $H backspace; in either case. Any other "$"
// with its letter shows nothing, as in DOS.
std::string render_prompt(std::string_view text, const PromptFacts& facts);

// The prompt when none is set: the directory and ">".
inline constexpr std::string_view kDefaultPrompt = "$P$G";

// "za 02-01-2027" and "16:05:03,12", as the Dutch DOS shows the date and time.
std::string date_text(const std::tm& now);
std::string time_text(const std::tm& now, int hundredths);

// The interpreter's name and version, as "ver" shows it.
std::string_view version_text();

}  // namespace karvelon::interpreter
