// The interpreter's reading of a line before it runs over any bytes: pipes
// and redirections, if and for, the expansion of a batch line, prompt codes
// and ren's patterns.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosname/rename_pattern.h"
#include "fuzz/fuzz_check.h"
#include "interpreter/batch_line.h"
#include "interpreter/batch_syntax.h"
#include "interpreter/prompt_text.h"
#include "interpreter/redirection.h"

using karvelon::fuzz::check;
namespace interpreter = karvelon::interpreter;

namespace {

// Compares addresses, not text, so a copy with equal bytes fails. An empty part passes first,
// because its pointer need not lie inside the line.
bool within(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

// No "<", ">" or "|" outside quotes: the pipeline took them all.
bool no_open_signs(std::string_view command) {
    // An unclosed quote covers the rest of the command: in echo "a|b the bar counts as quoted and
    // the result is true.
    bool quoted = false;
    for (const char c : command) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '<' || c == '>' || c == '|')) return false;
    }
    return true;
}

bool has_wildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    // No value means the line was refused, which any input may cause; the checks apply to accepted
    // lines.
    if (std::optional<std::vector<interpreter::Stage>> stages = interpreter::split_pipeline(line)) {
        check(!stages->empty(), "a line has a stage");
        for (const interpreter::Stage& stage : *stages) {
            check(no_open_signs(stage.command), "no redirection is left in a command");
            check(!stage.input || !stage.input->empty(), "an input redirection names a file");
            check(!stage.output || !stage.output->empty(), "an output redirection names a file");
        }
    }

    if (std::optional<interpreter::Condition> condition = interpreter::parse_condition(line)) {
        // Checked apart from within(), which lets an empty command through.
        check(!condition->command.empty(), "a condition has a command");
        check(within(condition->command, line), "the command is part of the line");
    }
    if (std::optional<interpreter::ForLoop> loop = interpreter::parse_for(line)) {
        check(!loop->command.empty(), "a loop has a command");
        check(within(loop->command, line), "the command is part of the line");
        for (const std::string& word : loop->set) check(!word.empty(), "no empty word in a set");
    }

    const std::vector<std::string> parameters = {"NAAM", "een"};
    const interpreter::VariableLookup lookup =
        [](std::string_view name) -> std::optional<std::string> {
        // Names of even length are unset and the others give a value as long as the name, so
        // "%abc%" shrinks from five bytes to "vvv" and both outcomes get exercised.
        if (name.size() % 2 == 0) return std::nullopt;
        return std::string(name.size(), 'v');
    };
    const std::string expanded = interpreter::expand_parameters(line, parameters, lookup);
    // The steepest growth is "%0", two bytes that become the four of "NAAM", hence the factor of
    // two; the 16 is slack. Longer parameters above would need a larger factor.
    check(expanded.size() <= line.size() * 2 + 16, "expansion stays within its values");

    const interpreter::PromptFacts facts{"/home/op", {}, 0};
    (void)interpreter::render_prompt(line, facts);

    // One input serves as both arguments: five bytes give a name of two and a pattern of three.
    const std::size_t half = line.size() / 2;
    const std::string_view name = line.substr(0, half);
    const std::string_view pattern = line.substr(half);
    const std::string renamed = karvelon::dosname::rename_by_pattern(name, pattern);
    // A name with its own "*" or "?" is left out, since the pattern may carry those over into the
    // result.
    if (!has_wildcard(name)) check(!has_wildcard(renamed), "ren makes no name with a wildcard");
    return 0;
}
