#include "companions/unpackers/safe_unpack.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

#include "common/child_process.h"
#include "common/failure_pause.h"
#include "common/messages.h"
#include "companions/unpackers/companion_exit.h"
#include "companions/unpackers/member_mover.h"
#include "companions/unpackers/no_links.h"
#include "companions/unpackers/private_folder.h"
#include "companions/unpackers/unpack_messages.h"
#include "dosname/safe_name.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::unpackers {

namespace {

// Inside the private folder: the archive under a plain name in one folder,
// the real program's work in another, so that no member can meet the archive.
constexpr const char* kArchiveFolder = "a";
constexpr const char* kWorkFolder = "u";

std::string error_text(int error) {
    return std::string(common::messages::error_message(error));
}

std::string read_at(int fd, std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t have = 0;
    while (have < length) {
        const ssize_t got =
            ::pread(fd, bytes.data() + have, length - have, static_cast<off_t>(offset + have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

// The archive's name as the real program sees it: no wildcards, and always
// an extension, which some programs would otherwise add of their own.
std::string plain_leaf(const std::string& archive, ArchiveFormat format) {
    std::string leaf = archive.substr(archive.rfind('/') + 1);
    for (char& c : leaf) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') c = '_';
    }
    if (leaf.find('.') == std::string::npos || leaf.ends_with('.')) {
        leaf += format == ArchiveFormat::zip   ? ".zip"
                : format == ArchiveFormat::arj ? ".arj"
                                               : ".lzh";
    }
    return leaf;
}

// The real program's command line: everything with its folders (each program
// then drops "..", "/" and drive letters from stored names, which its
// folder-less form does not always do), every question answered yes.
std::vector<std::string> command_line(const UnpackRequest& request, const std::string& archive) {
    switch (request.format) {
        case ArchiveFormat::zip:
            return {std::string(request.program.name), "-o", archive};
        case ArchiveFormat::arj:
            return {std::string(request.program.name), "x", archive, "-y"};
        case ArchiveFormat::lzh:
            break;
    }
    return {std::string(request.program.name), "xf", archive};
}

// A file-size limit for the programs started while this lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        have_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        if (!have_) return;
        rlimit limit = old_;
        if (old_.rlim_max == RLIM_INFINITY || bytes < old_.rlim_max) {
            limit.rlim_cur = static_cast<rlim_t>(bytes);
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        if (have_) ::setrlimit(RLIMIT_FSIZE, &old_);
    }

  private:
    rlimit old_{};
    bool have_ = false;
};

int refuse(const UnpackRequest& request, const std::string& text, int status) {
    common::report_failure(std::string(request.companion) + ": " + text);
    return status;
}

}  // namespace

std::string dutch_count(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3;) {
        at -= 3;
        digits.insert(at, ".");
    }
    return digits;
}

int unpack_safely(const UnpackRequest& request, const Self& self) {
    const std::string shown = dosname::safe_name(request.archive);
    const std::optional<std::string> program = locate(request.program, self);
    if (!program) return kNotInstalled;
    if (request.program.same_name && is_copy_of_self(*program, self)) {
        return hand_over(request.program, self, request.arguments);
    }

    const os::UniqueFd archive(::open(request.archive.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat archive_info {};
    if (!archive.valid() || ::fstat(archive.get(), &archive_info) != 0) {
        return refuse(request, shown + ": " + error_text(errno), kArchiveNotFound);
    }
    const ReadAt read = [&](std::uint64_t offset, std::size_t length) {
        return read_at(archive.get(), offset, length);
    };
    const auto declared = read_declared_members(request.format, read,
                                                static_cast<std::uint64_t>(archive_info.st_size));
    if (!declared) {
        const char* kind = request.format == ArchiveFormat::zip   ? "ZIP"
                           : request.format == ArchiveFormat::arj ? "ARJ"
                                                                  : "LZH";
        return refuse(request,
                      shown + " " + std::string(messages::kUnreadable) + kind + "-archief" +
                          std::string(messages::kUnreadableWhy),
                      1);
    }

    // Whole blocks, as the files will take them.
    struct statvfs space {};
    std::uint64_t needed = 0;
    std::uint64_t largest = 0;
    std::uint64_t declared_total = 0;
    const bool knows_space = ::statvfs(".", &space) == 0 && space.f_frsize > 0;
    for (const DeclaredMember& member : *declared) {
        // A link's target is written as a file before it becomes the link.
        largest = std::max(largest, member.size);
        declared_total += member.size;
        if (member.kind != DeclaredMember::Kind::file) continue;
        needed += knows_space ? (member.size + space.f_frsize - 1) / space.f_frsize * space.f_frsize
                              : member.size;
    }
    // The copy with plain names that arj gets.
    if (request.format == ArchiveFormat::arj)
        needed += static_cast<std::uint64_t>(archive_info.st_size);
    if (knows_space) {
        const std::uint64_t free = std::uint64_t{space.f_bavail} * space.f_frsize;
        if (needed > free) {
            return refuse(request,
                          shown + " " + std::string(messages::kDoesNotFit) + dutch_count(needed) +
                              " bytes" + std::string(messages::kFree) + dutch_count(free) +
                              " bytes",
                          1);
        }
    }

    const os::UniqueFd here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::optional<PrivateFolder> folder =
        here.valid() ? PrivateFolder::make(here.get()) : std::nullopt;
    if (!folder || ::mkdirat(folder->descriptor(), kArchiveFolder, 0700) != 0 ||
        ::mkdirat(folder->descriptor(), kWorkFolder, 0700) != 0) {
        return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
    }
    const std::string leaf = plain_leaf(request.archive, request.format);
    std::string target = request.archive;
    if (!target.starts_with('/')) {
        std::string cwd(4096, '\0');
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
        }
        cwd.resize(cwd.find('\0'));
        target = cwd + "/" + target;
    }
    const std::string link = std::string(kArchiveFolder) + "/" + leaf;
    if (request.format == ArchiveFormat::arj) {
        // arj follows ".." in stored names: it gets a copy with plain names.
        const os::UniqueFd copy(::openat(folder->descriptor(), link.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        int failed = copy.valid() ? 0 : errno;
        if (copy.valid() && !write_plain_arj(read, static_cast<std::uint64_t>(archive_info.st_size),
                                             [&](std::string_view piece) {
                                                 failed = os::write_all(copy.get(), piece);
                                                 return failed == 0;
                                             })) {
            return refuse(request,
                          "geen tijdelijke kopie van " + shown + ": " +
                              error_text(failed != 0 ? failed : EINVAL),
                          kCannotStart);
        }
    } else if (::symlinkat(target.c_str(), folder->descriptor(), link.c_str()) != 0) {
        return refuse(request, "geen tijdelijke koppeling voor " + shown + ": " + error_text(errno),
                      kCannotStart);
    }
    const os::UniqueFd work(::openat(folder->descriptor(), kWorkFolder,
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const os::UniqueFd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!work.valid() || !nothing.valid()) {
        return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
    }

    // Best effort: without the refusal the checks below still keep every
    // link out of the directory, only not out of the private folder.
    refuse_links_and_devices();
    common::ChildOutcome outcome;
    {
        const FileSizeLimit limit(largest);
        if (::fchdir(work.get()) != 0) {
            return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
        }
        // Together no more than the archive declares, however each member lies.
        outcome = common::run_child(*program, command_line(request, "../" + link), nothing.get(),
                                    [&] { return bytes_below(work.get()) <= declared_total; });
        if (::fchdir(here.get()) != 0) {
            return refuse(request, error_text(errno), kCannotStart);
        }
    }
    if (outcome.start_error != 0) {
        return refuse(request,
                      std::string(request.program.name) + " start niet (" + *program +
                          "): " + error_text(outcome.start_error),
                      kCannotStart);
    }
    if (outcome.passed_on != 0) return outcome.status;
    if (outcome.signalled) {
        if (outcome.status == 128 + SIGXFSZ || outcome.stopped) {
            return refuse(request, shown + ": " + std::string(messages::kGrewPastDeclared), 1);
        }
        // An interrupt was the operator's own doing: said, without a pause.
        std::fflush(stdout);
        os::write_all(STDERR_FILENO, std::string(request.companion) + ": " +
                                         std::string(messages::kStopped) + "\n");
        return outcome.status;
    }

    const MoveOutcome moved = move_members({.format = request.format,
                                            .declared = *declared,
                                            .keep_folders = request.keep_folders,
                                            .patterns = request.patterns},
                                           work.get(), here.get());
    std::vector<std::string> lines;
    if (outcome.status != 0) lines.push_back(failure_line(request.program, self, outcome.status));
    if (moved.left > 0) {
        lines.push_back(std::string(request.companion) + ": " + std::to_string(moved.left) +
                        std::string(messages::kLeftBehind));
    }
    if (lines.empty()) return 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        os::write_all(STDERR_FILENO, lines[i] + "\n");
    }
    common::report_failure(lines.back());
    return outcome.status != 0 ? outcome.status : 1;
}

}  // namespace karvelon::unpackers
