// rem [opmerking]
//
// Does nothing: a remark, in a batch file or typed.

#include "interpreter/builtins.h"

namespace karvelon::interpreter {

int builtin_rem(Session& /*session*/, std::string_view /*tail*/) {
    return 0;
}

}  // namespace karvelon::interpreter
