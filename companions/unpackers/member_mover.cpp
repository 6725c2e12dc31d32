/*
 * Moves unpacked files from one open folder into another, taking a file only when its size and
 * checksum fit a declared member that no earlier file has claimed. run() first reports declared
 * links and special members, then walks the folder tree, and last reports the declared files that
 * did not turn up. On the way a file goes through take_file(), declared_as() and place(), which
 * asks before it replaces anything. The claims, the rejected names and the answer "all" are kept
 * for the whole run, so the order of these steps matters.
 */
#include "companions/unpackers/member_mover.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>

#include "common/line_question.h"
#include "common/texts.h"
#include "companions/unpackers/texts.h"
#include "dosname/dos_name.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "dosname/wildcard.h"
#include "os/directory_stream.h"
#include "os/unique_fd.h"
#include "os/write_all.h"

namespace karvelon::unpackers {

namespace {

using Kind = DeclaredMember::Kind;

// Flushes stdout first because the line goes straight to the descriptor, past stdio; text printed
// earlier could otherwise appear after it.
void say(std::string_view reason, std::string_view name) {
    std::fflush(stdout);
    const std::string line = std::string(reason) + " - " + dosname::safe_name(name) + "\n";
    os::write_all(STDERR_FILENO, line);
}

std::vector<std::string> sorted_entries(int folder) {
    std::vector<std::string> names;
    // fdopendir() takes over the descriptor it gets, so it gets a copy and `folder` stays usable.
    // The copy shares the read position, hence the rewind below: a second listing would otherwise
    // start where the first ended. Failure looks the same as an empty folder.
    const int listing = ::dup(folder);
    if (listing < 0) return names;
    os::DirectoryStream stream(::fdopendir(listing));
    if (!stream) {
        ::close(listing);
        return names;
    }
    ::rewinddir(stream.get());
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    std::ranges::sort(names, dosname::listing_order);
    return names;
}

// The entry of `into` that a DOS name means: itself, or one that differs
// only in case, as DOS would have replaced README.TXT for readme.txt.
std::string name_in(int into, const std::string& name) {
    struct stat info {};
    // An exact match wins without a listing, and a dangling link counts as present. When nothing
    // matches, `name` itself comes back, so the result need not exist.
    if (::fstatat(into, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return name;
    std::vector<std::string> variants;
    for (std::string& entry : sorted_entries(into)) {
        if (dosname::equals_ignoring_case(entry, name)) variants.push_back(std::move(entry));
    }
    return dosname::pick_entry(name, variants).value_or(name);
}

os::UniqueFd open_folder(int parent, const std::string& name) {
    // O_NOFOLLOW makes a symbolic link fail just as a plain file does; callers see an invalid
    // descriptor for both.
    return os::UniqueFd(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

class Mover {
  public:
    explicit Mover(const MoveRequest& request)
        : request_(request), claimed_(request.declared.size(), false) {}

    MoveOutcome run(int from, int into) {
        for (const DeclaredMember& member : request_.declared) {
            if (!wanted(stored_leaf(member.name))) continue;
            if (member.kind == Kind::link) skip(texts::kLinkSkipped, member.name);
            if (member.kind == Kind::special) skip(texts::kSpecialSkipped, member.name);
        }
        walk(from, into, "");
        // Comes after the walk, when the claims are final. Rejected names were already covered
        // there and are passed over, so that they are not counted twice.
        for (std::size_t i = 0; i < request_.declared.size(); ++i) {
            const DeclaredMember& member = request_.declared[i];
            const std::string leaf = stored_leaf(member.name);
            if (member.kind == Kind::file && !claimed_[i] && wanted(leaf) &&
                !rejected_.contains(leaf)) {
                skip(texts::kNotUnpacked, member.name);
            }
        }
        return outcome_;
    }

  private:
    bool wanted(const std::string& leaf) const {
        return request_.patterns.empty() ||
               std::ranges::any_of(request_.patterns, [&](const std::string& pattern) {
                   return dosname::wildcard_match(pattern, leaf);
               });
    }

    void skip(std::string_view reason, std::string_view name) {
        say(reason, name);
        ++outcome_.left;
    }

    void walk(int from, int into, const std::string& shown_prefix) {
        for (const std::string& name : sorted_entries(from)) {
            struct stat info {};
            if (::fstatat(from, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            const std::string shown = shown_prefix + name;
            if (S_ISDIR(info.st_mode)) {
                const os::UniqueFd inner = open_folder(from, name);
                if (!inner.valid()) continue;
                // Files from inner folders all land in `into` here, so a second one of the same
                // name meets the first in place() and goes through may_replace().
                if (!request_.keep_folders) {
                    walk(inner.get(), into, shown_prefix);
                    continue;
                }
                // The result of mkdirat() is ignored since the folder may already exist;
                // open_folder() decides whether what stands there can be used.
                const std::string there = name_in(into, name);
                ::mkdirat(into, there.c_str(), 0777);
                const os::UniqueFd target = open_folder(into, there);
                if (!target.valid()) {
                    skip(texts::kFolderNotAFolder, shown);
                    left_in(inner.get());
                    continue;
                }
                walk(inner.get(), target.get(), shown + "\\");
            } else if (S_ISREG(info.st_mode) && info.st_nlink == 1) {
                // A regular file with more than one hard link goes to the branch below, as its
                // data can also be reached under another name.
                if (wanted(name)) take_file(from, into, name, shown);
            } else {
                skip(texts::kSpecialSkipped, shown);
            }
        }
    }

    // The files in a folder that stays behind as a whole, which its own
    // line has named.
    void left_in(int folder) {
        // Notes the names without counting them, as the folder itself was counted once; run()
        // would otherwise report them as not unpacked.
        for (const std::string& name : sorted_entries(folder)) {
            struct stat info {};
            if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(info.st_mode)) rejected_.insert(name);
            if (!S_ISDIR(info.st_mode)) continue;
            const os::UniqueFd inner = open_folder(folder, name);
            if (inner.valid()) left_in(inner.get());
        }
    }

    // The declared member this file is, by size and checksum; the one of
    // the same name first, when several have that content.
    std::optional<std::size_t> declared_as(const std::string& name, std::uint64_t size,
                                           std::uint32_t checksum) {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < request_.declared.size(); ++i) {
            const DeclaredMember& member = request_.declared[i];
            if (claimed_[i] || member.kind != Kind::file || member.size != size ||
                member.checksum != checksum) {
                continue;
            }
            // The first fit is kept until one of the same name comes: with A, B and C of equal
            // content, file B takes index 0, then 1. The name is no condition, so a file stored
            // under another name can still find its member.
            if (!found || stored_leaf(member.name) == name) found = i;
        }
        if (found) claimed_[*found] = true;
        return found;
    }

    void take_file(int from, int into, const std::string& name, const std::string& shown) {
        const os::UniqueFd file(::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!file.valid() || ::fstat(file.get(), &info) != 0) {
            skip(texts::kCannotPlace, shown);
            return;
        }
        std::uint32_t checksum = checksum_start(request_.format);
        std::array<char, 65536> buffer{};
        std::uint64_t size = 0;
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            // A read error ends the loop just as the end of the file does; the size comparison
            // below then rejects a file read short.
            if (got <= 0) break;
            checksum = checksum_add(request_.format, checksum,
                                    std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            size += static_cast<std::uint64_t>(got);
        }
        checksum = checksum_end(request_.format, checksum);
        if (size != static_cast<std::uint64_t>(info.st_size) ||
            !declared_as(name, size, checksum)) {
            rejected_.insert(name);
            skip(texts::kNotAsDeclared, shown);
            return;
        }
        // Permission bits as stored, without setuid, setgid and sticky.
        ::fchmod(file.get(), info.st_mode & 0777);
        place(from, into, name, shown);
    }

    void place(int from, int into, const std::string& name, const std::string& shown_as) {
        for (;;) {
            const std::string target = name_in(into, name);
            // Shows the entry that would be replaced: DOCS\README.TXT becomes DOCS\readme.txt when
            // that is the one in place. This relies on shown_as ending in name.
            const std::string shown = shown_as.substr(0, shown_as.size() - name.size()) + target;
            struct stat there {};
            if (::fstatat(into, target.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
                // RENAME_NOREPLACE tests and renames in one step; a file that turned up since
                // fstatat() gives EEXIST, and the next round treats it as existing.
                if (::renameat2(from, name.c_str(), into, target.c_str(), RENAME_NOREPLACE) == 0) {
                    ++outcome_.moved;
                    return;
                }
                if (errno == EEXIST) continue;  // it came meanwhile: ask
                skip(texts::kCannotPlace, shown);
                return;
            }
            if (!S_ISREG(there.st_mode)) {
                skip(texts::kTargetNotAFile, shown);
                return;
            }
            if (!may_replace(shown)) return;
            if (::renameat(from, name.c_str(), into, target.c_str()) == 0) {
                ++outcome_.moved;
            } else {
                skip(texts::kCannotPlace, shown);
            }
            return;
        }
    }

    // The interpreter's question, with its answers: J, A for the rest.
    bool may_replace(const std::string& shown) {
        if (replace_all_) return true;
        const std::optional<char> answer = common::ask_line(
            dosname::safe_name(shown) + std::string(common::texts::kOverwriteSuffix),
            [](std::string_view text) {
                std::fflush(stdout);
                os::write_all(STDOUT_FILENO, text);
            });
        if (answer == 'A') replace_all_ = true;
        // Any other answer, or none at all, keeps the existing file. An A holds for the rest of
        // the run, across folders.
        if (answer == 'J' || answer == 'A') return true;
        skip(common::texts::kNotOverwritten, shown);
        return false;
    }

    // Held by reference, so the request must outlive the Mover, as it does in move_members().
    const MoveRequest& request_;
    std::vector<bool> claimed_;
    // Bare names without their folders, to be compared with what stored_leaf() gives in run().
    std::set<std::string> rejected_;
    bool replace_all_ = false;
    MoveOutcome outcome_;
};

}  // namespace

MoveOutcome move_members(const MoveRequest& request, int from, int into) {
    return Mover(request).run(from, into);
}

}  // namespace karvelon::unpackers
