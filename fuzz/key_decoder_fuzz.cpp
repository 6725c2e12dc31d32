// decode_key over any bytes, as the console calls it: key after key from the
// front of a buffer, both while more bytes may still come and once they
// cannot.
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/key_decoder.h"
#include "fuzz/fuzz_check.h"

using karvelon::console::decode_key;
using karvelon::console::DecodedKey;
using karvelon::console::KeyKind;
using karvelon::console::longest_key_sequence;
using karvelon::fuzz::check;

namespace {

void check_key(const DecodedKey& decoded, std::span<const unsigned char> input) {
    check(decoded.consumed > 0, "a key takes at least one byte");
    check(decoded.consumed <= input.size(), "a key never takes bytes past the input");
    if (decoded.key->kind == KeyKind::printable) {
        check(decoded.key->character >= 32 && decoded.key->character <= 126,
              "only ASCII 32..126 is printable");
        // The keypad in application mode types its digits and signs as
        // ESC O and one letter; every other printable key is the byte typed.
        const bool keypad = decoded.consumed == 3 && input[0] == 0x1b && input[1] == 'O';
        check(decoded.consumed == 1 || keypad, "a printable key is one byte or a keypad key");
        if (!keypad) {
            check(static_cast<unsigned char>(decoded.key->character) == input[0],
                  "a printable key is the byte typed");
        }
    }
    // The console drops the bytes of a key once decided; the decision must
    // not have depended on anything after them.
    const DecodedKey alone = decode_key(input.first(decoded.consumed), false);
    check(alone.key == decoded.key && alone.consumed == decoded.consumed,
          "a key decodes the same from its own bytes");
}

void walk(std::span<const unsigned char> input, bool more_may_follow) {
    while (!input.empty()) {
        const DecodedKey decoded = decode_key(input, more_may_follow);
        if (!decoded.key) {
            check(more_may_follow, "without more to come every buffer gives a key");
            check(decoded.consumed == 0, "asking for more takes nothing");
            check(input.size() < longest_key_sequence, "a full buffer never waits");
            // What the console does once the wait is over.
            const DecodedKey decided = decode_key(input, false);
            check(decided.key.has_value(), "after the wait the buffer gives a key");
            check_key(decided, input);
            input = input.subspan(decided.consumed);
            continue;
        }
        check_key(decoded, input);
        if (more_may_follow) {
            const DecodedKey final_answer = decode_key(input, false);
            check(final_answer.key == decoded.key && final_answer.consumed == decoded.consumed,
                  "a key found early is the key found after the wait");
        }
        input = input.subspan(decoded.consumed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> input(data, size);
    check(!decode_key(input.first(0), false).key, "empty input is never a key");
    walk(input, true);
    walk(input, false);
    return 0;
}
