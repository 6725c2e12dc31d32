// vol [C:]
//
// Shows the name and number of the one drive: it has no name, and its
// number is the file system's own, of the current directory.

#include <sys/statvfs.h>

#include <array>
#include <cstdio>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "interpreter/builtins.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

int builtin_vol(Session& session, std::string_view tail) {
    while (!tail.empty() && dosname::is_blank(tail.front())) tail.remove_prefix(1);
    while (!tail.empty() && dosname::is_blank(tail.back())) tail.remove_suffix(1);
    if (!tail.empty() && !dosname::equals_ignoring_case(tail, "C:")) {
        session.report(texts::kInvalidDrive, {});
        return 1;
    }
    struct statvfs info {};
    const unsigned long id = ::statvfs(".", &info) == 0 ? info.f_fsid : 0;
    std::array<char, 32> number{};
    std::snprintf(number.data(), number.size(), "%04lX-%04lX", (id >> 16U) & 0xFFFFU, id & 0xFFFFU);
    session.output().line("");
    session.output().line(" Volume in station C heeft geen naam");
    session.output().line(std::string(" Volumenummer is ") + number.data());
    return 0;
}

}  // namespace karvelon::interpreter
