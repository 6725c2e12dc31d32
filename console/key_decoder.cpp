#include "console/key_decoder.h"

#include <algorithm>

namespace karvelon::console {

namespace {

constexpr unsigned char escape = 27;

DecodedKey taken(KeyKind kind, std::size_t consumed) {
    return {Key{kind}, consumed};
}

DecodedKey need_more() {
    return {};
}

// The buffer ended inside a sequence of `size` bytes.
DecodedKey unfinished(std::size_t size, bool more_may_follow) {
    if (more_may_follow && size < longest_key_sequence) return need_more();
    return taken(KeyKind::ignored, size);
}

// Parameter and intermediate bytes of a control sequence, and its final byte.
bool is_sequence_body(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}
bool is_sequence_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// ESC [ params intermediates final; only the bare ESC [ D (Left arrow) erases, so a
// modified Left such as ESC [ 1 ; 5 D is ignored like every other key of this form.
DecodedKey decode_csi(std::span<const unsigned char> input, bool more_may_follow) {
    if (input.size() > 2 && input[2] == '[') {
        // The Linux console sends F1-F5 as ESC [ [ A..E.
        if (input.size() == 3) return unfinished(3, more_may_follow);
        const bool has_letter = input[3] >= 0x20 && input[3] <= 0x7E;
        return taken(KeyKind::ignored, has_letter ? 4 : 3);
    }
    std::size_t end = 2;
    while (end < input.size() && is_sequence_body(input[end])) ++end;
    if (end == input.size()) return unfinished(end, more_may_follow);
    // A byte that cannot belong to the sequence ends it unfinished; that byte is a key of
    // its own, so an Enter right after a broken sequence still ends the line.
    if (!is_sequence_final(input[end])) return taken(KeyKind::ignored, end);
    const bool left_arrow = end == 2 && input[end] == 'D';
    return taken(left_arrow ? KeyKind::erase : KeyKind::ignored, end + 1);
}

// The keypad in application mode: ESC O and the final byte, and the
// character that the key types in numeric mode.
struct KeypadKey {
    unsigned char final;
    char character;
};
constexpr KeypadKey kKeypad[] = {
    {'j', '*'},  // multiply
    {'k', '+'},  // plus
    {'l', ','},  // comma (the separator key of a VT220 keypad)
    {'m', '-'},  // minus
    {'n', '.'},  // decimal point
    {'o', '/'},  // divide
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},  // equals
};

// ESC O final: F1-F4, in application cursor mode the arrows, Home and End,
// and in application keypad mode the keypad.
DecodedKey decode_ss3(std::span<const unsigned char> input, bool more_may_follow) {
    if (input.size() == 2) return unfinished(2, more_may_follow);
    const unsigned char final = input[2];
    if (!is_sequence_final(final)) return taken(KeyKind::ignored, 2);
    if (final == 'M') return taken(KeyKind::enter, 3);  // keypad Enter
    for (const KeypadKey& key : kKeypad) {
        if (key.final == final) return {Key{KeyKind::printable, key.character}, 3};
    }
    return taken(final == 'D' ? KeyKind::erase : KeyKind::ignored, 3);
}

DecodedKey decode_escape(std::span<const unsigned char> input, bool more_may_follow) {
    // Only a wait tells a lone Esc from the first byte of a sequence.
    if (input.size() == 1) {
        return more_may_follow ? need_more() : taken(KeyKind::erase_all, 1);
    }
    switch (input[1]) {
        case escape:
            return taken(KeyKind::erase_all, 1);
        case '[':
            return decode_csi(input, more_may_follow);
        case 'O':
            return decode_ss3(input, more_may_follow);
        default:
            return taken(KeyKind::ignored, 2);  // Alt with a key
    }
}

// Continuation bytes that follow a UTF-8 lead byte; 0 for a byte that leads nothing.
std::size_t continuation_count(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// A character beyond ASCII cannot be typed into an answer, but it must go as one key, not
// as a lead byte and stray continuations.
DecodedKey decode_multibyte(std::span<const unsigned char> input, bool more_may_follow) {
    const std::size_t length = 1 + continuation_count(input[0]);
    std::size_t end = 1;
    while (end < length && end < input.size() && is_continuation(input[end])) ++end;
    if (end < length && end == input.size()) return unfinished(end, more_may_follow);
    return taken(KeyKind::ignored, end);
}

}  // namespace

int key_rest_wait_ms(long bits_per_second) {
    // A link's delays of up to most of a second, as line editors allow for;
    // plus the time the longest sequence takes on the line, 10 bits a byte.
    constexpr long kLinkDelayMs = 1000;
    constexpr long kLongestWaitMs = 4000;
    constexpr long kBitsPerByte = 10;
    if (bits_per_second <= 0) return static_cast<int>(kLinkDelayMs);
    const long line_ms =
        static_cast<long>(longest_key_sequence) * kBitsPerByte * 1000 / bits_per_second;
    return static_cast<int>(std::min(kLinkDelayMs + line_ms, kLongestWaitMs));
}

DecodedKey decode_key(std::span<const unsigned char> input, bool more_may_follow) {
    if (input.empty()) return need_more();
    const unsigned char first = input[0];
    if (first >= 32 && first <= 126) {
        return {Key{KeyKind::printable, static_cast<char>(first)}, 1};
    }
    switch (first) {
        case 13:
            return taken(KeyKind::enter, 1);
        case 8:
        case 127:  // the Backspace key of most terminals
            return taken(KeyKind::erase, 1);
        case escape:
            return decode_escape(input, more_may_follow);
        default:
            break;
    }
    if (first >= 0x80) return decode_multibyte(input, more_may_follow);
    return taken(KeyKind::ignored, 1);  // Tab, line feed, Ctrl-C and the other control codes
}

}  // namespace karvelon::console
