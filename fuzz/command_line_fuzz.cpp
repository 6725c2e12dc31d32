// The interpreter's line handling over any bytes: lines cut from standard
// input, the command word, the arguments and switches, and the command tail
// the interpreter is started with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "fuzz/fuzz_check.h"
#include "interpreter/command_line.h"
#include "interpreter/line_splitter.h"

using karvelon::fuzz::check;
namespace interpreter = karvelon::interpreter;

namespace dosname = karvelon::dosname;

namespace {

bool within(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

bool has_blank(std::string_view text) {
    for (char c : text) {
        if (dosname::is_blank(c)) return true;
    }
    return false;
}

std::string without_blanks(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (!dosname::is_blank(c)) kept += c;
    }
    return kept;
}

// Runs on the whole input as well as on each line cut from it, so the text may hold line ends and
// what is checked here must hold for them too.
void check_line(std::string_view line) {
    const auto word = dosname::split_command_word(line);
    check(within(word.name, line) && within(word.tail, line), "the word and tail are the line's");
    check(word.name.find_first_of(" \t/.\\") == std::string_view::npos,
          "a command name holds no blank, slash, dot or backslash");
    // Together with the check before it, this pins the split to the first character that cannot be
    // in a name: neither too early nor too late.
    check(word.tail.empty() ||
              std::string_view(" \t/.\\").find(word.tail[0]) != std::string_view::npos,
          "the tail starts where the name had to end");
    // The sum may be smaller than the line, which leaves room for bytes dropped ahead of the tail;
    // the next check rules out any dropped after it.
    check(word.name.size() + word.tail.size() <= line.size(), "nothing is added to the line");
    check(line.ends_with(word.tail), "the tail is the rest of the line");

    // Blanks inside "..." stay in their word and the quotes go; without a
    // quote a word is a run of non-blanks.
    const bool quotes = line.find('"') != std::string_view::npos;
    // One quote anywhere relaxes the word checks for the whole line, because a quoted word may be
    // empty or hold blanks.
    const auto words = dosname::split_at_blanks(line);
    std::string joined;
    for (const std::string& one : words) {
        check(one.find('"') == std::string::npos, "the quotes go");
        check(quotes || (!one.empty() && !has_blank(one)), "a word is a run of non-blanks");
        joined += one;
    }
    // Catches bytes lost, doubled or moved: "dir  a b" must give words that join to "dirab".
    check(quotes || joined == without_blanks(line), "the words are the line without its blanks");

    const auto arguments = dosname::parse_arguments(word.tail);
    // Only an unquoted word that begins with "/" holds switches, one after
    // each of its slashes; a slash later in a word is the name's.
    std::size_t switch_slashes = 0;
    // The words as typed still have their quotes, which is how a quoted word is told apart here.
    // For "/a/b x/y" the count is 2: both slashes of the first word, none of the second.
    for (const std::string& token : dosname::split_at_blanks_as_typed(word.tail)) {
        if (token.front() != '/' || token.find('"') != std::string::npos) continue;
        for (char c : token) switch_slashes += c == '/' ? 1 : 0;
    }
    check(arguments.switches.size() == switch_slashes, "every slash of a switch word starts one");
    for (const std::string& one : arguments.words) {
        check(quotes || (!one.empty() && !has_blank(one) && one.front() != '/'),
              "an argument word holds no blank and begins with no slash");
    }
    for (const std::string& one : arguments.switches) {
        // Holds even when the line has quotes, since a word with a quote in it is not counted as a
        // switch word.
        check(!has_blank(one) && one.find('/') == std::string::npos,
              "a switch holds no blank and no slash");
        check(one == dosname::to_upper(one), "switches are kept upper case");
    }

    const auto invocation = interpreter::parse_invocation(line);
    check(within(invocation.line, line), "the invocation's line is part of the tail");
    // Tested in one direction: interactive mode requires a blank tail, but a blank tail is not
    // required to give interactive mode.
    if (invocation.mode == interpreter::Invocation::Mode::interactive) {
        check(without_blanks(line).empty(), "only a blank tail means interactive");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_line(input);

    // Fed in uneven pieces, the way reads return them.
    interpreter::LineSplitter splitter;
    std::size_t taken = 0;
    std::size_t lines = 0;
    // Piece sizes run 1, 4, 13, 6, 2 and so on, between 1 and 17. The added 1 keeps a piece from
    // being empty, which would stop the loop from advancing.
    for (std::size_t piece = 1; taken < input.size(); piece = piece * 3 % 17 + 1) {
        const std::string_view chunk = input.substr(taken, piece);
        splitter.feed(chunk);
        // Adds the chunk's real size, since substr shortens the last piece; taken therefore ends
        // exactly at the input's size.
        taken += chunk.size();
        // Emptied after every feed, as one piece can complete several lines or none.
        while (auto line = splitter.next_line()) {
            check(line->find('\n') == std::string::npos, "a line holds no line end");
            check_line(*line);
            ++lines;
        }
    }
    if (auto last = splitter.rest()) {
        check(last->find('\n') == std::string::npos, "the last line holds no line end");
        ++lines;
    }
    std::size_t line_ends = 0;
    for (char c : input) line_ends += c == '\n' ? 1 : 0;
    // "a\nb" has one line end and two lines, the second from rest(). The two counts allowed also
    // leave open whether input that ends in a line end has an empty last line.
    check(lines == line_ends || lines == line_ends + 1, "one line for every line end");
    return 0;
}
