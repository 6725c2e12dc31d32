// dir [map of patroon] [/w] [/p]
//
// Lists a directory, or the entries that a pattern matches: with /w the
// names in five columns, directories in brackets; else one line each with
// date, time and size. Then the count of files and bytes and the bytes free.
// /p is accepted; the terminal's own scrolling takes its place.

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/file_system.h"
#include "interpreter/listing_format.h"
#include "interpreter/messages.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace karvelon::interpreter {

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The current directory goes by the name the operator used to get there.
std::string absolute_path(const Session& session, const std::string& directory) {
    if (directory == "." || directory == "./") return session.directory();
    std::unique_ptr<char, FreeDeleter> real(::realpath(directory.c_str(), nullptr));
    return real ? std::string(real.get()) : directory;
}

// Where the entries go as they are found: rows or lines out at once, only
// the counts for the summary kept.
class Listing {
  public:
    Listing(Output& output, bool wide) : output_(output), wide_(wide) {}

    void add(std::string_view name, const struct stat& info) {
        ListedEntry entry;
        entry.name = dosname::safe_name(name);
        entry.is_directory = S_ISDIR(info.st_mode);
        entry.size = entry.is_directory ? 0 : static_cast<std::uint64_t>(info.st_size);
        text_.clear();
        if (wide_) {
            wide_listing_.add(entry, text_);
        } else {
            ::localtime_r(&info.st_mtime, &entry.modified);
            append_long(entry, text_);
        }
        output_.write(text_);
        ++entries_;
        if (!entry.is_directory) {
            ++files_;
            bytes_ += entry.size;
        }
    }
    void finish() {
        text_.clear();
        if (wide_) wide_listing_.finish(text_);
        output_.write(text_);
    }
    // A wide listing needs no dates, and of a directory not even its status.
    Detail detail() const { return wide_ ? Detail::size : Detail::status; }
    std::size_t entries() const { return entries_; }
    std::size_t files() const { return files_; }
    std::uint64_t bytes() const { return bytes_; }

  private:
    Output& output_;
    bool wide_;
    WideListing wide_listing_;
    std::string text_;
    std::size_t entries_ = 0;
    std::size_t files_ = 0;
    std::uint64_t bytes_ = 0;
};

// Whole directory: its own "." and ".." first, as DOS shows them outside the
// root; names that Linux hides stay hidden.
void list_whole(const std::string& directory, bool root, const NameList& names, Listing& listing) {
    struct stat info {};
    if (!root) {
        for (std::string_view dot : {".", ".."}) {
            if (entry_status(join_path(directory, dot), DT_DIR, listing.detail(), info)) {
                listing.add(dot, info);
            }
        }
    }
    std::string path;
    for (std::size_t i = 0; i < names.size(); ++i) {
        NameList::Entry entry = names[i];
        if (entry.name[0] == '.') continue;
        path = join_path(directory, entry.name);
        info = {};
        if (entry_status(path, entry.type, listing.detail(), info)) listing.add(entry.name, info);
    }
}

}  // namespace

int builtin_dir(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    if (!accept_switches(session, arguments, "WP")) return 1;
    if (arguments.words.size() > 1) {
        session.report(messages::kTooManyParameters, arguments.words[1]);
        return 1;
    }
    bool wide = std::find(arguments.switches.begin(), arguments.switches.end(), "W") !=
                arguments.switches.end();
    std::string typed = arguments.words.empty() ? "" : arguments.words[0];

    std::string directory;
    int error = 0;
    // A pattern is not looked up as a name: that would read the directory twice.
    Located whole;
    if (!dosname::has_wildcards(typed)) whole = locate(typed);
    bool pattern = !(whole.exists && S_ISDIR(whole.info.st_mode));
    // The names are read and ordered before anything is shown; the entries
    // themselves are looked at one by one as they are listed.
    NameList names;
    Expansion expansion;
    if (!pattern) {
        directory = absolute_path(session, whole.path);
        error = read_names(whole.path, names);
        names.sort();
    } else {
        expansion = dosname::has_wildcards(typed) ? expand(typed) : expand_name(typed, whole);
        directory = absolute_path(session, expansion.directory);
        error = expansion.error;
    }
    if (error != 0 && error != ENOENT) {
        session.faults().note(error, Access::read);
        session.report(messages::error_message(error), typed);
        return 1;
    }
    session.output().write(format_header(dosname::safe_name(directory)));
    Listing listing(session.output(), wide);
    if (!pattern) {
        if (error == 0) list_whole(whole.path, directory == "/", names, listing);
    } else {
        expansion.for_each(listing.detail(), [&](Match& match) {
            listing.add(std::string_view(match.path).substr(match.path.rfind('/') + 1), match.info);
            return true;
        });
        if (listing.entries() == 0) {
            session.report(messages::kFileNotFound, {});
            return 1;
        }
    }
    listing.finish();
    struct statvfs volume {};
    std::uint64_t bytes_free = 0;
    if (::statvfs(directory.c_str(), &volume) == 0) {
        bytes_free = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    }
    session.output().write(format_summary(listing.files(), listing.bytes(), bytes_free));
    return 0;
}

}  // namespace karvelon::interpreter
