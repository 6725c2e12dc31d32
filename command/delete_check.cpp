#include "command/delete_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/lookup.h"
#include "dosname/wildcard.h"
#include "os/directory_stream.h"
#include "os/unique_fd.h"

namespace karvelon::command {

namespace {

bool same_directory(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Reads up to buffer's size, through short reads and interruptions; the
// count, or -1.
ssize_t read_full(int fd, std::span<char> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool same_bytes(const std::string& a, const std::string& b) {
    const os::UniqueFd first(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
    const os::UniqueFd second(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat first_info {};
    struct stat second_info {};
    if (!first.valid() || !second.valid() || ::fstat(first.get(), &first_info) != 0 ||
        ::fstat(second.get(), &second_info) != 0 || first_info.st_size != second_info.st_size) {
        return false;
    }
    constexpr std::size_t kChunk = std::size_t{64} * 1024;
    std::vector<char> left(kChunk);
    std::vector<char> right(kChunk);
    for (;;) {
        const ssize_t got = read_full(first.get(), left);
        if (got < 0 || read_full(second.get(), right) != got) {
            return false;
        }
        if (got == 0) return true;
        if (!std::equal(left.begin(), left.begin() + got, right.begin())) return false;
    }
}

// The names in here that the typed name or pattern means, as the
// interpreter's del finds them; false when here cannot be read.
bool names_meant(const std::string& here, const std::string& word,
                 std::vector<std::string>& names) {
    if (!dosname::has_wildcards(word)) {
        const dosname::Located located = dosname::locate_in(here, word);
        if (located.error != 0) return false;
        if (located.exists) names.push_back(located.path.substr(located.path.rfind('/') + 1));
        return true;
    }
    os::DirectoryStream directory(::opendir(here.c_str()));
    if (!directory) return false;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (!dosname::is_dot_or_dot_dot(name) && dosname::wildcard_match(word, name)) {
            names.emplace_back(name);
        }
        errno = 0;
    }
    return errno == 0;
}

// Whether the entry `name` of here goes with a copy left in copies: a
// directory, which del passes over, or a file whose bytes a regular file of
// the same name in copies holds too.
bool copy_stays(const std::string& here, const std::string& name, const std::string& copies) {
    const std::string path = dosname::join_path(here, name);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    const dosname::Located copy = dosname::locate_in(copies, name);
    struct stat copy_info {};
    // Not a link: removing the file it leads to would leave nothing.
    return copy.error == 0 && copy.exists && ::lstat(copy.path.c_str(), &copy_info) == 0 &&
           S_ISREG(copy_info.st_mode) && same_bytes(path, copy.path);
}

}  // namespace

bool removes_only_copies(std::string_view line, const std::string& here,
                         const std::string& copies) {
    const dosname::CommandWord command = dosname::split_command_word(line);
    if (!dosname::equals_ignoring_case(command.name, "del")) return false;
    const dosname::Arguments arguments = dosname::parse_arguments(command.tail);
    if (!arguments.switches.empty() || arguments.words.empty()) return false;
    // The same directory by another name holds no second copy of anything.
    if (same_directory(here, copies)) return false;
    for (const std::string& word : arguments.words) {
        if (word.find_first_of("\\/") != std::string::npos || dosname::is_dot_or_dot_dot(word)) {
            return false;
        }
        std::vector<std::string> names;
        if (!names_meant(here, word, names)) return false;
        for (const std::string& name : names) {
            if (!copy_stays(here, name, copies)) return false;
        }
    }
    return true;
}

}  // namespace karvelon::command
