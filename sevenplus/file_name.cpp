/*
 * Cuts a name from the sender down to one plain file name, and picks the output name by falling
 * back from the long name to the 8.3 name to a constant whenever the cleaned result is empty.
 */
#include "sevenplus/file_name.h"

#include "dosname/letter_case.h"
#include "dosname/utf8.h"

namespace karvelon::sevenplus {

std::string sanitise_file_name(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        auto b = static_cast<unsigned char>(name[i]);
        std::size_t length = dosname::utf8_length(name, i);
        // C2 80 to C2 9F are well-formed UTF-8 but encode control characters, so the pair is kept
        // from being copied and becomes a single '_'.
        const bool c1_in_utf8 =
            b == 0xC2 && length == 2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (length > 0 && !c1_in_utf8) {
            out.append(name.substr(i, length));
            i += length;
            continue;
        }
        // Controls of either kind, and the wildcards that no DOS name holds.
        bool replace =
            b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F) || c1_in_utf8 || b == '*' || b == '?';
        out += replace ? '_' : static_cast<char>(b);
        i += c1_in_utf8 ? 2 : 1;
    }
    std::size_t start = out.find_first_not_of(".- ");
    if (start == std::string::npos) return {};
    // Some character other than '.', '-' and blank remains here, so the search for the last
    // non-blank cannot fail.
    out.erase(0, start);
    // Blanks at the end make a name that cannot be typed back.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

std::string output_file_name(std::string_view long_name, std::string_view short_name) {
    std::string name = sanitise_file_name(long_name);
    if (name.empty()) name = sanitise_file_name(dosname::to_lower(short_name));
    if (name.empty()) name = "auto7.uit";
    return name;
}

}  // namespace karvelon::sevenplus
