/*
 * Keeps the name untouched when its last component has no wildcard, and otherwise swaps in the
 * path of a symbolic link with a harmless leaf inside a fresh mkdtemp directory. The object must
 * outlive the program that reads the name, because its destructor removes link and directory.
 */
#include "companions/unpackers/literal_name.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "companions/unpackers/companion_exit.h"
#include "interpreter/messages.h"

namespace karvelon::unpackers {

namespace {

constexpr std::string_view kWildcards = "*?[\\";

}  // namespace

LiteralName::LiteralName(std::string name) : name_(std::move(name)) {
    const std::size_t slash = name_.rfind('/');
    std::string leaf = name_.substr(slash == std::string::npos ? 0 : slash + 1);
    if (leaf.find_first_of(kWildcards) == std::string::npos) return;
    // Only the listed characters are replaced, so DATA[1].ZIP becomes DATA_1].ZIP.
    for (char& c : leaf) {
        if (kWildcards.find(c) != std::string_view::npos) c = '_';
    }
    // A relative target would be resolved from the link's own directory instead of the current
    // one.
    std::error_code error;
    const std::string target = std::filesystem::absolute(name_, error).string();
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
        "/karvelon-archive-XXXXXX";
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        fail("geen tijdelijke map voor " + name_ + ": " +
                 std::string(interpreter::messages::error_message(error ? error.value() : errno)),
             kCannotStart);
    }
    directory_ = pattern;
    link_ = directory_ + "/" + leaf;
    if (::symlink(target.c_str(), link_.c_str()) != 0) {
        // Saved first because rmdir may overwrite errno; the directory goes here because fail
        // exits without running the destructor.
        const int failed = errno;
        ::rmdir(directory_.c_str());
        fail("geen tijdelijke koppeling voor " + name_ + ": " +
                 std::string(interpreter::messages::error_message(failed)),
             kCannotStart);
    }
    name_ = link_;
}

LiteralName::~LiteralName() {
    // Only what was made here: the link (never what it points to) and its directory.
    if (directory_.empty()) return;
    ::unlink(link_.c_str());
    ::rmdir(directory_.c_str());
}

}  // namespace karvelon::unpackers
