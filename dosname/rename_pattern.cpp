/*
 * Builds a new name by splitting name and pattern alike at their last ".", filling in each half on
 * its own, and joining the results.
 */
#include "dosname/rename_pattern.h"

namespace karvelon::dosname {

namespace {

struct Parts {
    std::string_view base;
    std::string_view extension;
};

Parts split(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string apply(std::string_view part, std::string_view pattern) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') {
            // One index walks both the pattern and the part, so a literal uses up a place too:
            // "X*" turns "LEES" into "XEES". Pattern text after "*" is ignored.
            if (i < part.size()) result.append(part.substr(i));
            break;
        }
        if (pattern[i] == '?') {
            if (i < part.size()) result.push_back(part[i]);
        } else {
            result.push_back(pattern[i]);
        }
    }
    return result;
}

}  // namespace

std::string rename_by_pattern(std::string_view name, std::string_view pattern) {
    const Parts from = split(name);
    const Parts by = split(pattern);
    std::string result = apply(from.base, by.base);
    const std::string extension = apply(from.extension, by.extension);
    // No "." is left hanging when the extension comes out empty.
    if (!extension.empty()) {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

}  // namespace karvelon::dosname
