// The file a command reads: its bytes, its modification time, and who it is,
// so that no output replaces it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "companions/encoder/new_files.h"

namespace karvelon::encoder {

struct InputFile {
    std::string bytes;
    std::uint32_t dos_time = 0;  // local time
    KeptFile identity;
};

// nullopt after saying why on err: not there, no regular file, unreadable,
// or larger than limit (then too_large is set and nothing is read).
std::optional<InputFile> read_input(const std::string& path, std::uint64_t limit, std::ostream& err,
                                    bool* too_large = nullptr);

// The name without its directory.
std::string base_name(const std::string& path);

}  // namespace karvelon::encoder
