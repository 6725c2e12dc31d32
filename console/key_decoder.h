#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace karvelon::console {

// What a key does to the answer line being typed.
enum class KeyKind { printable, erase, erase_all, enter, ignored };

struct Key {
    KeyKind kind;
    char character = 0;  // only for printable

    friend bool operator==(const Key&, const Key&) = default;
};

// The key at the front of a buffer and how many bytes it took. No key means the buffer
// ends inside a sequence and more bytes are needed.
struct DecodedKey {
    std::optional<Key> key;
    std::size_t consumed = 0;
};

// A sequence still unfinished after this many bytes is taken as one ignored key, so a
// caller's buffer of this size never waits forever.
inline constexpr std::size_t longest_key_sequence = 32;

// How long to wait for the rest of a key whose first bytes have come, on a
// line of `bits_per_second` (0 when not known): long enough for a key's bytes
// that a slow radio link delivers apart, and longer still when the line
// itself is slow. Only after it is a lone Esc the Esc key.
int key_rest_wait_ms(long bits_per_second);

// Decodes the first key of `input`. `more_may_follow` says whether the bytes could still be
// the start of a longer sequence (the caller has not yet waited long enough to know); when
// it is false an unfinished sequence is decided now: a lone Esc is erase_all, anything else
// one ignored key. Never reads; empty input always asks for more.
DecodedKey decode_key(std::span<const unsigned char> input, bool more_may_follow);

}  // namespace karvelon::console
