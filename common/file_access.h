// The few file operations auto7 and karvelon-7plus need.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::common {

struct ReadResult {
    std::optional<std::string> bytes;
    int error = 0;  // errno when bytes is empty
};

// The error of a read that found something other than a regular file.
inline constexpr int kNotRegularFile = -2;

// The contents of a regular file of at most limit bytes (EFBIG beyond).
ReadResult read_file(const std::string& path, std::size_t limit);

// Hands a regular file to take in pieces of a fixed size, so that a file of
// any size is read in bounded memory; take returns false to stop early.
// total, when given, receives the file's size before the first piece.
// Returns 0 or an errno.
int read_in_pieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                   std::uint64_t* total = nullptr);

// The names in a directory, "." and ".." left out.
std::optional<std::vector<std::string>> list_directory(const std::string& path);

bool exists(const std::string& name);

}  // namespace karvelon::common
