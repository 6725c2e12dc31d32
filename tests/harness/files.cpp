/*
 * Moves whole files through binary streams; an unreadable file reads as empty, while a failed
 * write throws.
 */
#include "tests/harness/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace karvelon::testing_support {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A failed open is caught here too, since output to an unopened stream leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_file(const fs::path& path, std::string_view content, fs::perms permissions) {
    write_file(path, content);
    // Set after writing, so a read-only mode cannot block the write and the umask trims nothing.
    fs::permissions(path, permissions);
}

std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::ranges::sort(names);
    return names;
}

std::vector<std::string> lines_of(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    // An unterminated last line counts, and carriage returns stay: "a\r\nb" gives "a\r" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace karvelon::testing_support
