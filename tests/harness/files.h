// Whole files in and out, byte for byte, for tests that lay out directories
// and read back what a program left.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::testing_support {

// Empty when the file cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view content);
// Then given exactly these permission bits.
void write_file(const std::filesystem::path& path, std::string_view content,
                std::filesystem::perms permissions);
// The names of the entries in a directory, sorted.
std::vector<std::string> names_in(const std::filesystem::path& directory);
// Each line without its line end; none when the file cannot be read.
std::vector<std::string> lines_of(const std::filesystem::path& path);

}  // namespace karvelon::testing_support
