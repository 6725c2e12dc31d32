#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dosname/lookup.h"
#include "interpreter/name_list.h"

namespace karvelon::interpreter {

std::string current_directory();

// The logical directory to start in: PWD when it is clean and absolute and
// names the working directory itself, else the working directory's real path.
std::string starting_directory();

// The names in a directory, without "." and ".."; the error number or 0.
int read_names(const std::string& directory, std::vector<std::string>& names);
// The same packed, each with its type; with a pattern only the names that
// it matches (see wildcard.h).
int read_names(const std::string& directory, NameList& names, std::string_view pattern = {});

// How much a command must know of an entry: whether it is a directory
// (type), that and a file's size (size), or all that stat tells (status).
enum class Detail { type, size, status };

// Fills info for the entry at path, of which its directory said type (a
// DT_ value): from that note alone where it is enough for detail, else by
// stat, or lstat for a link that leads nowhere. False when the entry cannot
// be looked at (it has gone since the directory was read).
bool entry_status(const std::string& path, unsigned char type, Detail detail, struct stat& info);

// A typed DOS name found as dosname/lookup.h finds it, ".." taken by name
// from the starting directory.
using dosname::locate_in;
using dosname::Located;
Located locate(std::string_view typed);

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
    NameList names_;
};

// The entries that a typed name or pattern means, in listing order; a name
// without wildcards means itself if it exists. A pattern's entries are held
// as names only and looked at one by one as they are visited, so that a
// pattern over ten thousand files needs no more than their names.
struct Match {
    std::string path;
    std::string shown;  // as typed: the directory part as written, then the name
    struct stat info {};
};
class Expansion {
  public:
    std::string directory;  // where the entries are
    std::string pattern;    // the last component as typed
    int error = 0;

    // Calls visit for each entry in turn until it returns false; an entry
    // that cannot be looked at is passed over. The match's st_mode is always
    // there, the rest of its status as detail asks.
    void for_each(Detail detail, const std::function<bool(Match&)>& visit) const;

  private:
    friend Expansion expand(std::string_view typed);
    friend Expansion expand_name(std::string_view typed, const Located& located);

    std::string prefix_;  // the typed directory part, for the shown names
    std::string base_;    // the directory as joined to the names
    std::optional<Match> named_;
    NameList names_;
};
Expansion expand(std::string_view typed);
// The same for a typed name without wildcards that has been located already.
Expansion expand_name(std::string_view typed, const Located& located);

using dosname::join_path;

}  // namespace karvelon::interpreter
