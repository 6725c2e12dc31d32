// The folder in which the real unpacker runs: new, empty and the companion's
// own, inside the directory it unpacks into, so that whatever the archive
// holds lands there first and is checked before anything moves into place.
// It is removed when this goes; one left by a companion that was killed is
// removed by the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "os/unique_fd.h"

namespace karvelon::unpackers {

// What its name begins with; a leading dot keeps it out of wildcards.
inline constexpr std::string_view kPrivateFolderPrefix = ".karvelon-uitpak-";

class PrivateFolder {
  public:
    // Makes the folder in `directory` (an open directory), after removing
    // what earlier runs left there. nullopt with errno set when it cannot.
    static std::optional<PrivateFolder> make(int directory);

    PrivateFolder(PrivateFolder&& other) noexcept = default;
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    const std::string& name() const { return name_; }
    // The folder itself, held open (and locked) for as long as it lives.
    int descriptor() const { return folder_.get(); }

  private:
    PrivateFolder(int parent, std::string name, os::UniqueFd folder)
        : parent_(parent), name_(std::move(name)), folder_(std::move(folder)) {}

    int parent_;
    std::string name_;
    os::UniqueFd folder_;
};

// The bytes the plain files below the open folder hold, links not followed.
std::uint64_t bytes_below(int folder);

// Removes, inside the open directory `parent`, the tree at `name` without
// following any link in it. Used for the folder and for leftovers.
void remove_tree(int parent, const std::string& name);

}  // namespace karvelon::unpackers
