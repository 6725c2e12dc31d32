// The footer line that ends every part:
//  " stop_7+. (DATA.P01/03) [FE0028746000]" + blanks + marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvelon::sevenplus {

struct Footer {
    std::string label;           // "DATA.P01/03", or "HELLO.7PL" for a set of one part
    std::string timestamp;       // the hex as written, any length
    std::uint32_t dos_time = 0;  // its low 32 bits: an MS-DOS date and time
};

bool looks_like_footer(std::string_view line);

// The fields of a footer line whose checks hold; nullopt when out of form.
std::optional<Footer> parse_footer_line(std::string_view line);

// The label a footer of part k of a set with this 8.3 name has.
std::string footer_label(std::string_view short_name, unsigned part, unsigned parts);

}  // namespace karvelon::sevenplus
