#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/listing_format.h"

namespace karvelon::interpreter {

// An entry as dir sees it, with the DOS attributes that Linux has: D a
// directory, H hidden (a name that begins with "."), R read-only (no
// write permission for its owner), A any file (DOS's archive bit, which
// every new or changed file has). None is a system file.
struct DirEntry {
    ListedEntry listed;
    bool hidden = false;
    bool read_only = false;
    std::time_t modified = 0;
};

// dir's switches, in any order and combination; "/-X" takes back an
// earlier "/X" (so that one set in DIRCMD can be undone).
struct DirOptions {
    bool wide = false;     // /W
    bool pause = false;    // /P
    bool bare = false;     // /B
    bool subdirs = false;  // /S
    bool lower = false;    // /L
    // /A[[:]attributes]: which entries; without /A, all but hidden ones.
    // Each letter of DHRAS needs the attribute, with "-" before it forbids it.
    bool all_attributes = false;
    std::string required;
    std::string forbidden;
    // /O[[:]order]: N name, E extension, S size, D date and time, G
    // directories first; "-" before a letter reverses it. Empty: name order.
    std::string order;
};

// The options that the switches (upper case, without "/") ask for; nullopt
// with the first switch that is none of these in bad.
std::optional<DirOptions> parse_dir_switches(const std::vector<std::string>& switches,
                                             std::string& bad);

// Whether the entry is listed under these options.
bool dir_shows(const DirOptions& options, const DirEntry& entry);

// Sorts the entries by the options' order (listing order where it ties).
void sort_entries(const DirOptions& options, std::vector<DirEntry>& entries);

}  // namespace karvelon::interpreter
