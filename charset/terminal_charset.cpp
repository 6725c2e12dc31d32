#include "charset/terminal_charset.h"

#include <langinfo.h>
#include <term.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace karvelon::charset {

namespace {

// Upper case, without '-' and '_': "utf8", "UTF-8" and "Utf_8" are one name.
std::string normalised(std::string_view name) {
    std::string result;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        result += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

// The locale's name as the C library would take it from the environment.
std::string_view locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// The codeset part of a name such as "nl_NL.ISO-8859-1@euro"; empty when the
// name has none.
std::string_view codeset_in_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = name.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

// A name without a codeset ("nl_NL") has the locale's default one, which only
// the C library knows; a locale it does not have is the C locale.
Encoding locale_encoding() {
    const std::string_view name = locale_name();
    if (const std::string_view codeset = codeset_in_name(name); !codeset.empty()) {
        return encoding_of_codeset(codeset);
    }
    if (name == "C" || name == "POSIX") return Encoding::ascii;
    Encoding encoding = Encoding::ascii;
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        encoding = encoding_of_codeset(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return encoding;
}

// terminfo strings carry padding ("$<2>") that only a slow real terminal
// needs and that is no output: it is left out.
std::string without_padding(const char* capability) {
    std::string result;
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return result;
    for (const char* p = capability; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        result += *p;
    }
    return result;
}

char* string_capability(const char* name) {
    return tigetstr(const_cast<char*>(name));
}

// Read through the terminfo library; no description, no line-drawing set.
LineDrawing terminal_line_drawing(const char* term) {
    LineDrawing result;
    if (term == nullptr || *term == '\0') return result;
    int error = 0;
    // 0 is success; the error is kept so that nothing is printed.
    if (setupterm(term, -1, &error) != 0) return result;
    result.pairs = without_padding(string_capability("acsc"));
    result.enter = without_padding(string_capability("smacs"));
    result.exit = without_padding(string_capability("rmacs"));
    result.enable = without_padding(string_capability("enacs"));
    del_curterm(cur_term);
    return result;
}

}  // namespace

Encoding encoding_of_codeset(std::string_view codeset) {
    const std::string name = normalised(codeset);
    if (name == "UTF8") return Encoding::utf8;
    if (name == "CP437" || name == "IBM437" || name == "437") return Encoding::cp437;
    if (name == "ISO88591" || name == "LATIN1" || name == "ISO885911987") return Encoding::latin1;
    if (name == "ISO885915" || name == "LATIN9") return Encoding::latin9;
    return Encoding::ascii;
}

bool draws_with_code_page(const LineDrawing& line_drawing) {
    for (std::size_t i = 1; i < line_drawing.pairs.size(); i += 2) {
        if (static_cast<unsigned char>(line_drawing.pairs[i]) >= 0x80) return true;
    }
    return false;
}

TerminalCharset detect_terminal_charset() {
    TerminalCharset result;
    const char* choice = std::getenv(kCharsetVariable);
    if (choice != nullptr && encoding_of_codeset(choice) == Encoding::cp437) {
        result.encoding = Encoding::cp437;
        return result;
    }
    result.encoding = locale_encoding();
    if (result.encoding == Encoding::utf8 || result.encoding == Encoding::cp437) return result;
    result.line_drawing = terminal_line_drawing(std::getenv("TERM"));
    if (draws_with_code_page(result.line_drawing)) {
        result.encoding = Encoding::cp437;
        result.line_drawing = {};
    }
    return result;
}

}  // namespace karvelon::charset
