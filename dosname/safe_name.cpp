#include "dosname/safe_name.h"

#include <cstddef>

#include "dosname/utf8.h"

namespace karvelon::dosname {

namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kBell = 0x07;

bool in(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

unsigned char at(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// What a sequence introducer starts, by its C1 code (0x80-0x9F).
enum class Sequence { none, control, string };

Sequence started_by(unsigned char c1) {
    switch (c1) {
        case 0x9b:  // CSI
            return Sequence::control;
        case 0x90:  // DCS
        case 0x98:  // SOS
        case 0x9d:  // OSC
        case 0x9e:  // PM
        case 0x9f:  // APC
            return Sequence::string;
        default:
            return Sequence::none;
    }
}

// The end of a control sequence's parameters and its final byte, from i.
std::size_t skip_control_sequence(std::string_view text, std::size_t i) {
    while (i < text.size() && in(at(text, i), 0x20, 0x3f)) ++i;
    return i < text.size() && in(at(text, i), 0x40, 0x7e) ? i + 1 : i;
}

// The end of a string sequence: after BEL or ESC "\", else the end of the text.
std::size_t skip_string_sequence(std::string_view text, std::size_t i) {
    for (; i < text.size(); ++i) {
        if (at(text, i) == kBell) return i + 1;
        if (at(text, i) == kEscape && at(text, i + 1) == '\\') return i + 2;
    }
    return i;
}

std::size_t skip_sequence(std::string_view text, std::size_t i, Sequence sequence) {
    switch (sequence) {
        case Sequence::control:
            return skip_control_sequence(text, i);
        case Sequence::string:
            return skip_string_sequence(text, i);
        case Sequence::none:
            break;
    }
    return i;
}

// The end of the escape sequence whose ESC is at i.
std::size_t skip_escape(std::string_view text, std::size_t i) {
    unsigned char next = at(text, i + 1);
    if (i + 1 >= text.size()) return i + 1;
    // ESC and a byte 0x40-0x5F is the 7-bit form of a C1 control.
    if (in(next, 0x40, 0x5f)) {
        return skip_sequence(text, i + 2, started_by(static_cast<unsigned char>(next + 0x40)));
    }
    std::size_t end = i + 1;
    while (end < text.size() && in(at(text, end), 0x20, 0x2f)) ++end;
    if (end < text.size() && in(at(text, end), 0x30, 0x7e)) ++end;
    return end;
}

}  // namespace

std::string safe_name(std::string_view name) {
    std::string shown;
    shown.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        unsigned char byte = at(name, i);
        std::size_t end = i + 1;
        if (byte == kEscape) {
            end = skip_escape(name, i);
        } else if (byte < 0x20 || byte == 0x7f) {
            // one control byte
        } else if (in(byte, 0x80, 0x9f)) {
            end = skip_sequence(name, i + 1, started_by(byte));
        } else if (std::size_t length = utf8_length(name, i); length > 0) {
            if (byte == 0xc2 && in(at(name, i + 1), 0x80, 0x9f)) {
                // A C1 control in UTF-8, which a UTF-8 terminal obeys.
                end = skip_sequence(name, i + 2, started_by(at(name, i + 1)));
                shown.push_back('?');
                shown.append(end - i - 2, '?');
                i = end;
                continue;
            }
            shown.append(name.substr(i, length));
            i += length;
            continue;
        } else {
            shown.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        shown.append(end - i, '?');
        i = end;
    }
    return shown;
}

std::string quoted(std::string_view name) {
    return "'" + safe_name(name) + "'";
}

}  // namespace karvelon::dosname
