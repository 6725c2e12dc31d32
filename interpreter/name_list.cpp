#include "interpreter/name_list.h"

#include <algorithm>
#include <cstring>

#include "dosname/letter_case.h"

namespace karvelon::interpreter {

namespace {

// A directory's names are at most 255 bytes (NAME_MAX); a longer one given
// here is measured again when it is used.
constexpr std::size_t kLongName = 255;

}  // namespace

void NameList::add(std::string_view name, unsigned char type) {
    offsets_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    bytes_.push_back(static_cast<char>(type));
    bytes_.push_back(static_cast<char>(std::min(name.size(), kLongName)));
    bytes_.append(name);
    bytes_.push_back('\0');
}

std::string_view NameList::name_at(std::uint32_t offset) const {
    const char* name = bytes_.data() + offset + 2;
    std::size_t length = static_cast<unsigned char>(bytes_[offset + 1]);
    return {name, length < kLongName ? length : std::strlen(name)};
}

void NameList::sort() {
    std::sort(offsets_.begin(), offsets_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return dosname::listing_order(name_at(a), name_at(b));
    });
}

NameList::Entry NameList::operator[](std::size_t index) const {
    const std::uint32_t offset = offsets_[index];
    return {name_at(offset), static_cast<unsigned char>(bytes_[offset])};
}

std::optional<std::string_view> NameList::find_ignoring_case(std::string_view name) const {
    // In listing order the names equal without regard to case stand together,
    // in byte order among themselves.
    auto at = std::lower_bound(offsets_.begin(), offsets_.end(), name,
                               [this](std::uint32_t offset, std::string_view wanted) {
                                   return dosname::folded_less(name_at(offset), wanted);
                               });
    if (at == offsets_.end() || !dosname::equals_ignoring_case(name_at(*at), name))
        return std::nullopt;
    return name_at(*at);
}

}  // namespace karvelon::interpreter
