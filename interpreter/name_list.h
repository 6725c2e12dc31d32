#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// The names of one directory, packed one after another in a single buffer,
// so that ten thousand names cost little more than their bytes: a listing
// or a pattern over a large directory holds this and nothing per entry.
class NameList {
  public:
    struct Entry {
        std::string_view name;  // its data() ends in a NUL, for the system calls
        unsigned char type;     // the directory's own note of the kind (DT_*)
    };

    void add(std::string_view name, unsigned char type);
    // Listing order (see text.h); stable for the lookup below.
    void sort();

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    Entry operator[](std::size_t index) const;

    // After sort(): the name that a name not there exactly means, as
    // pick_entry chooses it (the first in byte order of those equal to it
    // without regard to case), found by halving instead of by a scan.
    std::optional<std::string_view> find_ignoring_case(std::string_view name) const;

  private:
    std::string_view name_at(std::uint32_t offset) const;

    std::string bytes_;  // per name: its type byte, its length byte, the name, a NUL
    std::vector<std::uint32_t> offsets_;
};

}  // namespace karvelon::interpreter
