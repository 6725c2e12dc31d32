#pragma once

#include <string>
#include <string_view>

namespace karvelon::interpreter {

// A file name as the DOS-program and batch-file messages show it: control
// bytes (and so the start of any escape sequence) as "?", never raw on the
// operator's terminal.
inline std::string shown_name(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return shown;
}

}  // namespace karvelon::interpreter
