// A file being written in the current directory that has no name until it is
// complete, so that an interruption by any signal leaves nothing behind.
// Where the file system has unnamed files (O_TMPFILE) it is one of those and
// gets its name by a link; elsewhere (FAT) it is written under a hidden
// temporary name with the signals that end a program held back, so that
// only SIGKILL can leave that name behind.
#pragma once

#include <signal.h>

#include <ctime>
#include <string>
#include <string_view>

#include "common/file_access.h"
#include "os/held_signals.h"
#include "os/unique_fd.h"

namespace karvelon::auto7 {

// The signals that end a program, held back while a file has its hidden name.
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class NewFile {
  public:
    enum class Kind { unnamed, named };
    // unnamed where the file system allows it, else named; Kind::named
    // forces the hidden name.
    explicit NewFile(Kind wanted = Kind::unnamed);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool ok() const { return fd_.get() >= 0; }
    int error() const { return error_; }
    bool unnamed() const { return temp_name_.empty() && ok(); }

    bool write_all(std::string_view bytes);
    // Both access and modification time.
    bool set_time(std::time_t when);

    // Gives the file name when nothing has that name yet. 0, EEXIST, or
    // another errno; kCannotLink when this file system cannot give an
    // unnamed file a name, and a named one must be written instead.
    int link_as(const std::string& name);
    // Gives the file name, replacing what had it. 0 or an errno.
    int replace(const std::string& name);

    static constexpr int kCannotLink = -1;

  private:
    int link_under(const std::string& name);

    // Held first and released last: no signal can end the program between
    // the hidden name's making and its removal.
    std::optional<os::HeldSignals> held_;
    os::UniqueFd fd_;
    std::string temp_name_;  // the hidden name of a named file, until it is moved
    int error_ = 0;
};

// Writes bytes to name in the current directory in one step, replacing what
// was there. Returns 0 or an errno.
int replace_file(const std::string& name, std::string_view bytes);

}  // namespace karvelon::auto7
