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
#include "common/texts.h"
#include "companions/unpackers/companion_exit.h"
#include "companions/unpackers/member_mover.h"
#include "companions/unpackers/no_links.h"
#include "companions/unpackers/private_folder.h"
#include "companions/unpackers/texts.h"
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
    return std::string(common::texts::error_message(error));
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

namespace {

// The archive open, and the members it declares.
struct OpenArchive {
    os::UniqueFd fd;
    struct stat info {};
    ReadAt read;
    std::vector<DeclaredMember> declared;
};

// What the members may take: the largest one, and all together.
struct Sizes {
    std::uint64_t largest = 0;
    std::uint64_t declared_total = 0;
};

// Where the real program works: the private folder in the current
// directory, with the archive in reach and a folder for what it writes.
struct Workspace {
    // errno says why when the folder is not there.
    Workspace()
        : here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          folder(here.valid() ? PrivateFolder::make(here.get()) : std::nullopt) {}

    const os::UniqueFd here;
    std::optional<PrivateFolder> folder;
    std::string link;  // the archive, from the folder
    os::UniqueFd work;
    os::UniqueFd nothing;  // the real program's standard input
};

// Each stage gives the exit status when the unpacking ends there, its
// line said, or nothing when it goes on.

std::optional<int> open_archive(const UnpackRequest& request, const std::string& shown,
                                OpenArchive& archive) {
    archive.fd = os::UniqueFd(::open(request.archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive.fd.valid() || ::fstat(archive.fd.get(), &archive.info) != 0) {
        return refuse(request, shown + ": " + error_text(errno), kArchiveNotFound);
    }
    archive.read = [fd = archive.fd.get()](std::uint64_t offset, std::size_t length) {
        return read_at(fd, offset, length);
    };
    auto declared = read_declared_members(request.format, archive.read,
                                          static_cast<std::uint64_t>(archive.info.st_size));
    if (!declared) {
        const char* kind = request.format == ArchiveFormat::zip   ? "ZIP"
                           : request.format == ArchiveFormat::arj ? "ARJ"
                                                                  : "LZH";
        return refuse(request,
                      shown + " " + std::string(texts::kUnreadable) + kind + "-archief" +
                          std::string(texts::kUnreadableWhy),
                      1);
    }
    archive.declared = std::move(*declared);
    return std::nullopt;
}

// An archive that does not fit in the free space is refused.
std::optional<int> check_space(const UnpackRequest& request, const std::string& shown,
                               const OpenArchive& archive, Sizes& sizes) {
    // Whole blocks, as the files will take them.
    struct statvfs space {};
    std::uint64_t needed = 0;
    const bool knows_space = ::statvfs(".", &space) == 0 && space.f_frsize > 0;
    for (const DeclaredMember& member : archive.declared) {
        // A link's target is written as a file before it becomes the link.
        sizes.largest = std::max(sizes.largest, member.size);
        sizes.declared_total += member.size;
        if (member.kind != DeclaredMember::Kind::file) continue;
        needed += knows_space ? (member.size + space.f_frsize - 1) / space.f_frsize * space.f_frsize
                              : member.size;
    }
    // The copy with plain names that arj gets.
    if (request.format == ArchiveFormat::arj)
        needed += static_cast<std::uint64_t>(archive.info.st_size);
    if (knows_space) {
        const std::uint64_t free = std::uint64_t{space.f_bavail} * space.f_frsize;
        if (needed > free) {
            return refuse(request,
                          shown + " " + std::string(texts::kDoesNotFit) + dutch_count(needed) +
                              " bytes" + std::string(texts::kFree) + dutch_count(free) + " bytes",
                          1);
        }
    }
    return std::nullopt;
}

// The private folder made ready: the archive in it under a plain name, as a
// link or (for arj) a copy, and the work folder open.
std::optional<int> prepare_folder(const UnpackRequest& request, const std::string& shown,
                                  const OpenArchive& archive, Workspace& workspace) {
    const std::optional<PrivateFolder>& folder = workspace.folder;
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
    workspace.link = std::string(kArchiveFolder) + "/" + leaf;
    const std::string& link = workspace.link;
    if (request.format == ArchiveFormat::arj) {
        // arj follows ".." in stored names: it gets a copy with plain names.
        const os::UniqueFd copy(::openat(folder->descriptor(), link.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        int failed = copy.valid() ? 0 : errno;
        if (copy.valid() &&
            !write_plain_arj(archive.read, static_cast<std::uint64_t>(archive.info.st_size),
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
    workspace.work = os::UniqueFd(::openat(folder->descriptor(), kWorkFolder,
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    workspace.nothing = os::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!workspace.work.valid() || !workspace.nothing.valid()) {
        return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
    }
    return std::nullopt;
}

// The real program run in the work folder, its files kept to the sizes
// declared.
std::optional<int> run_program(const UnpackRequest& request, const std::string& program,
                               const Sizes& sizes, const Workspace& workspace,
                               common::ChildOutcome& outcome) {
    // Best effort: without the refusal the checks below still keep every
    // link out of the directory, only not out of the private folder.
    refuse_links_and_devices();
    const FileSizeLimit limit(sizes.largest);
    if (::fchdir(workspace.work.get()) != 0) {
        return refuse(request, "geen tijdelijke map hier: " + error_text(errno), kCannotStart);
    }
    // Together no more than the archive declares, however each member lies.
    outcome = common::run_child(
        program, command_line(request, "../" + workspace.link), workspace.nothing.get(),
        [&] { return bytes_below(workspace.work.get()) <= sizes.declared_total; });
    if (::fchdir(workspace.here.get()) != 0) {
        return refuse(request, error_text(errno), kCannotStart);
    }
    return std::nullopt;
}

// The real program did not run its course: it did not start, or a signal
// ended it.
std::optional<int> ended_early(const UnpackRequest& request, const std::string& shown,
                               const std::string& program, const common::ChildOutcome& outcome) {
    if (outcome.start_error != 0) {
        return refuse(request,
                      std::string(request.program.name) + " start niet (" + program +
                          "): " + error_text(outcome.start_error),
                      kCannotStart);
    }
    if (outcome.passed_on != 0) return outcome.status;
    if (outcome.signalled) {
        if (outcome.status == 128 + SIGXFSZ || outcome.stopped) {
            return refuse(request, shown + ": " + std::string(texts::kGrewPastDeclared), 1);
        }
        // An interrupt was the operator's own doing: said, without a pause.
        std::fflush(stdout);
        os::write_all(STDERR_FILENO,
                      std::string(request.companion) + ": " + std::string(texts::kStopped) + "\n");
        return outcome.status;
    }
    return std::nullopt;
}

// What the program wrote checked and moved into place; a line for the
// program's failure and one for each member left behind.
int move_into_place(const UnpackRequest& request, const Self& self, const OpenArchive& archive,
                    const Workspace& workspace, const common::ChildOutcome& outcome) {
    const MoveOutcome moved = move_members({.format = request.format,
                                            .declared = archive.declared,
                                            .keep_folders = request.keep_folders,
                                            .patterns = request.patterns},
                                           workspace.work.get(), workspace.here.get());
    std::vector<std::string> lines;
    if (outcome.status != 0) lines.push_back(failure_line(request.program, self, outcome.status));
    if (moved.left > 0) {
        lines.push_back(std::string(request.companion) + ": " + std::to_string(moved.left) +
                        std::string(texts::kLeftBehind));
    }
    if (lines.empty()) return 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        os::write_all(STDERR_FILENO, lines[i] + "\n");
    }
    common::report_failure(lines.back());
    return outcome.status != 0 ? outcome.status : 1;
}

}  // namespace

int unpack_safely(const UnpackRequest& request, const Self& self) {
    const std::string shown = dosname::safe_name(request.archive);
    const std::optional<std::string> program = locate(request.program, self);
    if (!program) return kNotInstalled;
    if (request.program.same_name && is_copy_of_self(*program, self)) {
        return hand_over(request.program, self, request.arguments);
    }
    OpenArchive archive;
    if (auto ended = open_archive(request, shown, archive)) return *ended;
    Sizes sizes;
    if (auto ended = check_space(request, shown, archive, sizes)) return *ended;
    Workspace workspace;
    if (auto ended = prepare_folder(request, shown, archive, workspace)) return *ended;
    common::ChildOutcome outcome;
    if (auto ended = run_program(request, *program, sizes, workspace, outcome)) return *ended;
    if (auto ended = ended_early(request, shown, *program, outcome)) return *ended;
    return move_into_place(request, self, archive, workspace, outcome);
}

}  // namespace karvelon::unpackers
