#include "companions/auto7/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "os/write_all.h"

namespace karvelon::auto7 {

namespace {

// Not mkstemp: its files are private (0600), and the decoded file should get
// the mode any new file gets under the operator's umask.
constexpr mode_t kMode = 0666;

std::string hidden_name(int attempt) {
    return ".auto7-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

}  // namespace

NewFile::NewFile(Kind wanted) {
    if (wanted == Kind::unnamed) {
        int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kMode);
        if (fd >= 0) {
            fd_ = os::UniqueFd(fd);
            return;
        }
        // Any other error would stop a named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return;
        }
    }
    held_.emplace(kEndingSignals);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_name(attempt);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMode);
        if (fd >= 0) {
            fd_ = os::UniqueFd(fd);
            temp_name_ = std::move(name);
            return;
        }
        if (errno != EEXIST) break;
    }
    error_ = errno;
}

NewFile::~NewFile() {
    fd_.close();
    if (!temp_name_.empty()) unlink(temp_name_.c_str());
}

bool NewFile::write_all(std::string_view bytes) {
    if (int error = os::write_all(fd_.get(), bytes)) {
        error_ = error;
        return false;
    }
    return true;
}

bool NewFile::set_time(std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    if (futimens(fd_.get(), times) == 0) return true;
    error_ = errno;
    return false;
}

// A link for the unnamed file: through /proc, which needs no privilege, else
// by the descriptor itself, which needs CAP_DAC_READ_SEARCH.
int NewFile::link_under(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int error = errno;
    if (error != ENOENT && error != EPERM && error != EOPNOTSUPP && error != EMLINK) return error;
    if (linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    error = errno;
    if (error == EEXIST) return error;
    return kCannotLink;
}

int NewFile::link_as(const std::string& name) {
    if (unnamed()) return link_under(name);
    // A hard link puts the file in place only if the name is free, with no
    // gap between looking and writing.
    if (link(temp_name_.c_str(), name.c_str()) == 0) {
        unlink(temp_name_.c_str());
        temp_name_.clear();
        return 0;
    }
    int error = errno;
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) return error;
    // File systems without hard links.
    if (common::exists(name)) return EEXIST;
    return replace(name);
}

int NewFile::replace(const std::string& name) {
    if (unnamed()) {
        // A name of its own first, then moved over the old file in one step;
        // nothing may end the program in between.
        const os::HeldSignals held(kEndingSignals);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string temp = hidden_name(attempt);
            int error = link_under(temp);
            if (error == EEXIST) continue;
            if (error != 0) return error == kCannotLink ? EOPNOTSUPP : error;
            if (std::rename(temp.c_str(), name.c_str()) == 0) return 0;
            error = errno;
            unlink(temp.c_str());
            return error;
        }
        return EEXIST;
    }
    if (std::rename(temp_name_.c_str(), name.c_str()) != 0) return errno;
    temp_name_.clear();
    return 0;
}

int replace_file(const std::string& name, std::string_view bytes) {
    for (NewFile::Kind kind : {NewFile::Kind::unnamed, NewFile::Kind::named}) {
        NewFile file(kind);
        if (!file.ok()) return file.error();
        if (!file.write_all(bytes)) return file.error();
        int error = file.replace(name);
        if (error != EOPNOTSUPP || !file.unnamed()) return error;
    }
    return EOPNOTSUPP;
}

}  // namespace karvelon::auto7
