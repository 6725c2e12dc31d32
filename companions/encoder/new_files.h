// Puts a group of files into the current directory, all of them or none:
// every file is written whole to an unnamed temporary first and only then
// linked under its name, and a name that is taken is given up only after the
// operator's yes at the terminal.
#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/terminal_question.h"

namespace karvelon::encoder {

struct NewFile {
    std::string name;  // a plain name in the current directory
    std::string_view bytes;
    // When set, the bytes are fetched from here as the file is written, so
    // that no more than one file's bytes are held at a time; 0 or an errno.
    std::function<int(std::string& bytes)> load;
};

// A file that must never be replaced: the one the new files are made from.
struct KeptFile {
    dev_t device = 0;
    ino_t inode = 0;
};

enum class Placed { written, declined, no_terminal, failed };

using Ask = std::function<common::Answer(std::string_view question)>;

// Reports what went wrong on err.
Placed place_new_files(const std::vector<NewFile>& files, const std::vector<KeptFile>& keep,
                       const Ask& ask, std::ostream& err);

}  // namespace karvelon::encoder
