// Moving what the real unpacker wrote in the private folder into place, one
// entry at a time, each checked first: only a plain file whose size and
// checksum are those of a member the archive declared moves, under the name
// it has, never through a link and never over an existing file without the
// operator's yes.
#pragma once

#include <string>
#include <vector>

#include "companions/unpackers/declared_members.h"

namespace karvelon::unpackers {

struct MoveRequest {
    ArchiveFormat format;
    std::vector<DeclaredMember> declared;
    bool keep_folders = false;
    // Members to take, by DOS wildcards on the name; empty: all.
    std::vector<std::string> patterns;
};

struct MoveOutcome {
    int moved = 0;
    int left = 0;  // entries not moved, each with a line that says why
};

// Moves from the open folder `from` into the open directory `into`,
// writing one line for each entry that stays behind to standard error.
MoveOutcome move_members(const MoveRequest& request, int from, int into);

}  // namespace karvelon::unpackers
