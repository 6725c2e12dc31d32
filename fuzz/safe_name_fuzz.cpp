// Any bytes as a file name: what safe_name makes of them holds no byte that a
// terminal obeys, is never longer, and comes out the same when made safe again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosname/safe_name.h"
#include "fuzz/fuzz_check.h"

using karvelon::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string shown = karvelon::dosname::safe_name(name);
    check(shown.size() <= name.size(), "never longer than the name");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        check(byte >= 0x20 && byte != 0x7f, "no C0 control and no DEL");
        if (byte >= 0x80 && byte <= 0x9f) {
            // Only as a continuation byte of a character that is no C1 control.
            check(i > 0 && static_cast<unsigned char>(shown[i - 1]) >= 0x80, "no lone C1 byte");
            check(static_cast<unsigned char>(shown[i - 1]) != 0xc2, "no C1 control in UTF-8");
        }
    }
    check(karvelon::dosname::safe_name(shown) == shown, "what is safe stays as it is");
    return 0;
}
