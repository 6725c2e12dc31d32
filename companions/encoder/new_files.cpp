/*
 * Writes a group of files under temporary guise and then gives them their names. place_new_files
 * first looks up which names are taken, refuses any that lead to a kept file, and asks once about
 * the rest. It then fills a PendingFile for each file, and starts naming them only when all are
 * written. A name the operator agreed to give up is replaced by a rename; any other is linked,
 * which fails if the name has been taken since.
 */
#include "companions/encoder/new_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "companions/encoder/texts.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::encoder {

namespace {

using os::UniqueFd;

// A file with no name until it is complete. Where the kernel or the file
// system has no unnamed files, a hidden name stands in, removed again.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Needed after success too: linking gives the file a second name, and the hidden one has to
    // go.
    ~PendingFile() {
        if (!temp_name_.empty()) unlink(temp_name_.c_str());
    }

    // 0 or an errno.
    int create(unsigned serial) {
        // Opened through /proc/self/fd to be linked; without /proc it cannot be.
        if (access("/proc/self/fd", X_OK) == 0) {
            fd_ = UniqueFd(::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
            if (fd_.get() >= 0) return 0;
            // These three errors are taken to mean that unnamed files are not supported here, so a
            // hidden name is tried instead. Any other error would be a real one and is returned.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        }
        return create_named(serial);
    }

    int write_all(std::string_view bytes) { return os::write_all(fd_.get(), bytes); }

    // Under name, only if the name is free: EEXIST when it is taken.
    int link_as(const std::string& name) {
        if (int error = link_keeping_open(name); error != 0) return error;
        // The result of closing counts as well, since some file systems report a failed write only
        // then.
        return fd_.close() ? 0 : errno;
    }

    // Under name in place of what is there, in one step.
    int replace(const std::string& name, unsigned serial) {
        // A link cannot take the place of an existing name, but a rename can. So the file is first
        // linked under a hidden name and then renamed over the old one, and at no moment is name
        // missing.
        std::string step;
        int error = EEXIST;
        for (unsigned attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
            // Attempts from 100 up keep these names apart from those of create_named, which uses 0
            // to 99 with the same serial.
            step = hidden_name(serial, attempt + 100);
            error = link_keeping_open(step);
        }
        if (error != 0) return error;
        if (std::rename(step.c_str(), name.c_str()) != 0) {
            error = errno;
            // The rename failed, so the hidden link is removed and the old file stays as it was.
            unlink(step.c_str());
            return error;
        }
        return fd_.close() ? 0 : errno;
    }

  private:
    // The process id keeps two running programs apart, and the serial keeps apart the files of one
    // group. Process 812 with serial 0 and attempt 100 gives ".karvelon-7plus-812-0-100".
    static std::string hidden_name(unsigned serial, unsigned attempt) {
        return ".karvelon-7plus-" + std::to_string(getpid()) + "-" + std::to_string(serial) + "-" +
               std::to_string(attempt);
    }

    int create_named(unsigned serial) {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            std::string name = hidden_name(serial, attempt);
            // O_EXCL makes the open fail on a name that exists, so a file left by someone else is
            // never written to; the next attempt number is tried.
            fd_ = UniqueFd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd_.get() >= 0) {
                temp_name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST) return errno;
        }
        return EEXIST;
    }

    // An unnamed file can be reached only through its descriptor, so fd_ must still be open here.
    // The entry in /proc/self/fd is a symbolic link, hence AT_SYMLINK_FOLLOW.
    int link_keeping_open(const std::string& name) {
        int rc = temp_name_.empty()
                     ? linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_.get())).c_str(),
                              AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW)
                     : link(temp_name_.c_str(), name.c_str());
        return rc == 0 ? 0 : errno;
    }

    UniqueFd fd_;
    std::string temp_name_;
};

// Both numbers have to match, as an inode number is unique only within its device.
bool is_kept(const struct stat& st, const std::vector<KeptFile>& keep) {
    for (const auto& k : keep)
        if (k.device == st.st_dev && k.inode == st.st_ino) return true;
    return false;
}

}  // namespace

Placed place_new_files(const std::vector<NewFile>& files, const std::vector<KeptFile>& keep,
                       const Ask& ask, std::ostream& err) {
    std::vector<std::string> existing;
    for (const auto& f : files) {
        struct stat st {};
        // lstat sees a symbolic link itself, so a dangling one also counts as a taken name. The
        // check below looks at the link and then at its target.
        if (lstat(f.name.c_str(), &st) != 0) continue;
        // Even with a yes: the file would be gone before its copy is whole.
        if (is_kept(st, keep) || (stat(f.name.c_str(), &st) == 0 && is_kept(st, keep))) {
            err << texts::would_replace_input(f.name) << '\n';
            return Placed::failed;
        }
        existing.push_back(f.name);
    }
    if (!existing.empty()) {
        switch (ask(texts::overwrite_question(existing))) {
            case common::Answer::no_terminal:
                err << texts::not_overwritten_without_terminal(existing) << '\n';
                return Placed::no_terminal;
            case common::Answer::no:
                err << texts::not_overwritten(existing) << '\n';
                return Placed::declined;
            case common::Answer::yes:
                break;
        }
    }

    // Every file whole before the first gets its name, so that a full disk
    // leaves nothing half made.
    std::vector<PendingFile> pending(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        int error = pending[i].create(static_cast<unsigned>(i));
        // Lives for one round only, so the bytes of one loaded file are freed before the next is
        // fetched.
        std::string loaded;
        if (error == 0 && files[i].load) error = files[i].load(loaded);
        if (error == 0) error = pending[i].write_all(files[i].load ? loaded : files[i].bytes);
        if (error != 0) {
            err << texts::cannot_write(files[i].name, error) << '\n';
            return Placed::failed;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].name;
        // The yes covers only the names seen at the start. One that appeared later is not in
        // existing, so link_as meets EEXIST and the file there is kept.
        bool confirmed = std::find(existing.begin(), existing.end(), name) != existing.end();
        int error = confirmed ? pending[i].replace(name, static_cast<unsigned>(i))
                              : pending[i].link_as(name);
        if (error == EEXIST && !confirmed) {
            err << texts::appeared_meanwhile(name) << '\n';
            return Placed::failed;
        }
        if (error != 0) {
            err << texts::cannot_write(name, error) << '\n';
            return Placed::failed;
        }
    }
    return Placed::written;
}

}  // namespace karvelon::encoder
