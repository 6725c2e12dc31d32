// Unpacking as the companions do it: the real program runs in a private
// folder inside the current directory, with links, FIFOs and devices refused
// and no file allowed to grow past the largest size the archive declares;
// its questions never reach the operator (it answers its own with yes, as
// the folder holds nothing of the operator's). Then each file it wrote is
// checked against the archive's own list and moved into place, with the
// interpreter's question before an existing file is replaced. An archive
// that does not fit in the free space is refused before anything is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "companions/unpackers/declared_members.h"
#include "companions/unpackers/program_search.h"
#include "companions/unpackers/real_program.h"

namespace karvelon::unpackers {

struct UnpackRequest {
    std::string_view companion;  // "pkunzip", for its messages
    RealProgram program;
    ArchiveFormat format;
    std::string archive;  // as find_archive found it
    bool keep_folders = false;
    std::vector<std::string> patterns;  // members to take; empty: all
    // The companion's own arguments, for another copy of it along PATH.
    std::vector<std::string> arguments;
};

// The exit status: 0 when every member wanted is in place; otherwise each
// member left behind has had its line, and at a terminal Enter is waited for.
int unpack_safely(const UnpackRequest& request, const Self& self);

// "1.048.576": bytes counted the Dutch way.
std::string dutch_count(std::uint64_t value);

}  // namespace karvelon::unpackers
