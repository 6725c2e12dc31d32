/*
 * Cuts a colon-separated list in one scan from left to right.
 */
#include "os/search_path.h"

namespace karvelon::os {

std::vector<std::string> split_search_path(std::string_view path_list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = path_list.find(':', start);
        // Without a further colon the count exceeds what remains, and substr stops at the end.
        const std::string_view entry = path_list.substr(start, colon - start);
        entries.emplace_back(entry.empty() ? "." : entry);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return entries;
}

}  // namespace karvelon::os
