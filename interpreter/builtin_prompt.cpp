// prompt [tekst]
//
// Sets the prompt, with DOS's "$" codes (see prompt_text.h); alone it puts
// back the one that shows the directory and ">".

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/builtins.h"
#include "interpreter/environment.h"

namespace karvelon::interpreter {

int builtin_prompt(Session& /*session*/, std::string_view tail) {
    if (!tail.empty() && (dosname::is_blank(tail.front()) || tail.front() == '='))
        tail.remove_prefix(1);
    set_variable("PROMPT", tail);
    return 0;
}

}  // namespace karvelon::interpreter
