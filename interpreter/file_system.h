#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace karvelon::interpreter {

std::string current_directory();

// The logical directory to start in: PWD when it is clean and absolute and
// names the working directory itself, else the working directory's real path.
std::string starting_directory();

// The names in a directory, without "." and ".."; the error number or 0.
int read_names(const std::string& directory, std::vector<std::string>& names);

// A typed DOS name on Linux. Each existing component is found without
// regard to case; a last component that does not exist stays as typed, so
// that what is created is created as typed.
struct Located {
    std::string path;
    int error = 0;        // non-zero: a directory on the way is missing or unreadable
    bool exists = false;  // the last component is there
    struct stat info {};
};
Located locate(std::string_view typed);

// The same for one name inside a directory already found.
Located locate_in(const std::string& directory, std::string_view name);

// Names inside one directory found again and again (the target of a copy of
// many files): an exact name costs one lstat; the directory is read at most
// once, and only when a name is not there exactly, so that the whole copy
// stays linear in the number of files.
class DirectoryIndex {
  public:
    explicit DirectoryIndex(std::string directory) : directory_(std::move(directory)) {}
    Located locate(std::string_view name);

  private:
    std::string directory_;
    bool read_ = false;
    int error_ = 0;
    // Folded name -> the entry it means, chosen as pick_entry chooses.
    std::unordered_map<std::string, std::string> folded_;
};

// The entries that a typed name or pattern means, in listing order; a name
// without wildcards means itself if it exists.
struct Match {
    std::string path;
    std::string shown;  // as typed: the directory part as written, then the name
    struct stat info {};
};
struct Expansion {
    std::string directory;  // where the entries are
    std::string pattern;    // the last component as typed
    std::vector<Match> matches;
    int error = 0;
};
Expansion expand(std::string_view typed);

std::string join_path(std::string_view directory, std::string_view name);

}  // namespace karvelon::interpreter
