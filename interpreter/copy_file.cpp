#include "interpreter/copy_file.h"

#include "interpreter/unique_fd.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace karvelon::interpreter {

namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

CopyResult failed(Access access) {
    return {errno, access};
}

}  // namespace

CopyResult copy_file(const std::string& source, const struct stat& info,
                     const std::string& target) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return failed(Access::read);

    std::size_t slash = target.rfind('/');
    std::string name =
        (slash == std::string::npos ? "" : target.substr(0, slash + 1)) + ".karvelon-copy-XXXXXX";
    UniqueFd out(::mkostemp(name.data(), O_CLOEXEC));
    if (!out.valid()) return failed(Access::write);
    TemporaryFile temporary(std::move(name));

    char buffer[32 * 1024];
    for (;;) {
        ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(Access::read);
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out.get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return failed(Access::write);
            }
            done += put;
        }
    }
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (::fchmod(out.get(), info.st_mode & 07777) != 0) return failed(Access::write);
    if (::futimens(out.get(), times) != 0) return failed(Access::write);
    if (out.close() != 0) return failed(Access::write);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return failed(Access::write);
    temporary.keep();
    return {};
}

}  // namespace karvelon::interpreter
