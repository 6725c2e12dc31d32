// dir [map of patroon] [/p] [/w] [/b] [/s] [/l] [/a[[:]kenmerken]] [/o[[:]volgorde]]
//
// Lists a directory, or the entries that a pattern matches: with /w the
// names in five columns, directories in brackets; with /b the names alone;
// else one line each with date, time and size. Then the count of files and
// bytes and the bytes free. /s lists the subdirectories too, each under its
// own heading, with the totals at the end; /p waits for a key after each
// screen; /l shows the names in small letters; /a and /o choose and order
// the entries (see dir_options.h). DIRCMD may hold switches to take first.

#include <dirent.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dosname/command_words.h"
#include "dosname/letter_case.h"
#include "dosname/safe_name.h"
#include "dosname/wildcard.h"
#include "interpreter/builtins.h"
#include "interpreter/dir_options.h"
#include "interpreter/environment.h"
#include "interpreter/file_system.h"
#include "interpreter/listing_format.h"
#include "interpreter/pager.h"
#include "interpreter/texts.h"

namespace karvelon::interpreter {

namespace {

// Deep enough for any real tree; a loop of bind mounts stops here.
constexpr int kMaxDepth = 64;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The current directory goes by the name the operator used to get there.
std::string absolute_path(const Session& session, const std::string& directory) {
    if (directory == "." || directory == "./") return session.directory();
    std::unique_ptr<char, FreeDeleter> real(::realpath(directory.c_str(), nullptr));
    return real ? std::string(real.get()) : directory;
}

std::string files_line(std::size_t files, std::uint64_t bytes) {
    std::string text = format_summary(files, bytes, 0);
    text.erase(text.find('\n') + 1);
    return text;
}

// One run of dir: where its lines go (a screen at a time with /p), the
// directory being listed and the totals.
class DirRun {
  public:
    DirRun(Session& session, const DirOptions& options)
        : session_(session),
          options_(options),
          pager_(session, texts::kPressAnyKey, options.pause) {}

    // Lists the entries of directory (shown as shown) that pattern matches,
    // all of them for an empty pattern; with /s then its subdirectories.
    void list(const std::string& directory, const std::string& shown, const std::string& pattern,
              int depth);

    bool stopped() const { return pager_.stopped(); }
    std::size_t entries() const { return total_entries_; }
    void write(std::string_view text) {
        while (!text.empty() && !pager_.stopped()) {
            const std::size_t end = text.find('\n');
            pager_.line(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
    }
    void summary(const std::string& directory) {
        if (options_.bare || pager_.stopped()) return;
        struct statvfs volume {};
        std::uint64_t bytes_free = 0;
        if (::statvfs(directory.c_str(), &volume) == 0) {
            bytes_free = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
        }
        if (options_.subdirs) write("     Totaal weergegeven bestanden:\n");
        write(format_summary(total_files_, total_bytes_, bytes_free));
    }

  private:
    // A wide or bare listing needs no dates, and of a directory not even
    // its status, unless its entries are chosen or ordered by them.
    Detail detail() const {
        const bool plain = options_.wide || options_.bare;
        return plain && !options_.all_attributes && options_.order.empty() ? Detail::size
                                                                           : Detail::status;
    }
    void emit(const DirEntry& entry, const std::string& shown_directory);
    void heading(const std::string& shown) {
        if (options_.bare) return;
        write(format_header(dosname::safe_name(shown)));
    }

    Session& session_;
    const DirOptions& options_;
    Pager pager_;
    WideListing wide_;
    std::string text_;
    std::size_t files_ = 0;
    std::uint64_t bytes_ = 0;
    std::size_t entries_ = 0;
    std::size_t total_entries_ = 0;
    std::size_t total_files_ = 0;
    std::uint64_t total_bytes_ = 0;
};

void DirRun::emit(const DirEntry& entry, const std::string& shown_directory) {
    ListedEntry listed = entry.listed;
    listed.name = dosname::safe_name(options_.lower ? dosname::to_lower(listed.name) : listed.name);
    text_.clear();
    if (options_.bare) {
        if (options_.subdirs)
            text_ = dosname::safe_name(join_path(shown_directory, entry.listed.name));
        if (options_.subdirs && options_.lower) text_ = dosname::to_lower(text_);
        if (!options_.subdirs) text_ = listed.name;
        text_.push_back('\n');
    } else if (options_.wide) {
        wide_.add(listed, text_);
    } else {
        ::localtime_r(&entry.modified, &listed.modified);
        append_long(listed, text_);
    }
    write(text_);
    ++entries_;
    if (!listed.is_directory) {
        ++files_;
        bytes_ += listed.size;
    }
}

void DirRun::list(const std::string& directory, const std::string& shown,
                  const std::string& pattern, int depth) {
    NameList names;
    const int error = read_names(directory, names);
    if (error != 0) {
        if (depth == 0 && error != ENOENT) {
            session_.faults().note(error, Access::read);
            session_.report(texts::error_message(error), shown);
        }
        return;
    }
    names.sort();
    files_ = 0;
    bytes_ = 0;
    entries_ = 0;
    // A heading for a subdirectory only where it has something to show.
    bool headed = false;
    if (depth == 0 && !options_.subdirs) {
        heading(shown);
        headed = true;
    }
    std::vector<DirEntry> held;  // with /o: everything of this directory, to be sorted
    const auto take = [&](DirEntry entry) {
        if (!dir_shows(options_, entry)) return;
        if (!headed) {
            heading(shown);
            headed = true;
        }
        if (options_.order.empty()) {
            emit(entry, shown);
        } else {
            held.push_back(std::move(entry));
        }
    };
    struct stat info {};
    const auto entry_of = [&info](std::string_view name) {
        DirEntry entry;
        entry.listed.name = std::string(name);
        entry.listed.is_directory = S_ISDIR(info.st_mode);
        entry.listed.size =
            entry.listed.is_directory ? 0 : static_cast<std::uint64_t>(info.st_size);
        entry.hidden = name[0] == '.' && name != "." && name != "..";
        entry.read_only = (info.st_mode & S_IWUSR) == 0;
        entry.modified = info.st_mtime;
        return entry;
    };
    if (pattern.empty() && shown != "/" && !options_.bare) {
        for (std::string_view dot : {".", ".."}) {
            if (entry_status(join_path(directory, dot), DT_DIR, Detail::status, info)) {
                take(entry_of(dot));
            }
        }
    }
    std::vector<std::string> subdirectories;
    for (std::size_t i = 0; i < names.size() && !pager_.stopped(); ++i) {
        const NameList::Entry name = names[i];
        const bool hidden = name.name[0] == '.';
        // A hidden name shows only under /a, and then only for a pattern
        // that takes every name: no pattern of letters reaches it.
        const bool matches = pattern.empty() ? true
                             : hidden
                                 ? options_.all_attributes && dosname::matches_every_name(pattern)
                                 : dosname::wildcard_match(pattern, name.name);
        const std::string path = join_path(directory, name.name);
        info = {};
        if (!entry_status(path, name.type, detail(), info)) continue;
        if (matches) take(entry_of(name.name));
        if (options_.subdirs && !hidden && S_ISDIR(info.st_mode)) {
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0 && S_ISDIR(link.st_mode)) {
                subdirectories.emplace_back(name.name);
            }
        }
    }
    if (!held.empty()) {
        sort_entries(options_, held);
        for (const DirEntry& entry : held) emit(entry, shown);
    }
    text_.clear();
    if (options_.wide) wide_.finish(text_);
    write(text_);
    total_entries_ += entries_;
    total_files_ += files_;
    total_bytes_ += bytes_;
    if (options_.subdirs && entries_ > 0 && !options_.bare) {
        write(files_line(files_, bytes_));
        write("\n");
    }
    if (!options_.subdirs || depth >= kMaxDepth) return;
    for (const std::string& sub : subdirectories) {
        if (pager_.stopped()) return;
        list(join_path(directory, sub), join_path(shown, sub), pattern, depth + 1);
    }
}

}  // namespace

int builtin_dir(Session& session, std::string_view tail) {
    dosname::Arguments arguments = dosname::parse_arguments(tail);
    // DIRCMD's switches come first, as in DOS, so that the typed ones (and
    // "/-X") decide.
    std::vector<std::string> switches;
    if (const std::optional<std::string> preset = find_variable("DIRCMD")) {
        switches = dosname::parse_arguments(*preset).switches;
    }
    switches.insert(switches.end(), arguments.switches.begin(), arguments.switches.end());
    std::string bad;
    std::optional<DirOptions> options = parse_dir_switches(switches, bad);
    if (!options) {
        session.report(texts::kInvalidSwitch, "/" + bad);
        return 1;
    }
    if (arguments.words.size() > 1) {
        session.report(texts::kTooManyParameters, arguments.words[1]);
        return 1;
    }
    std::string typed = arguments.words.empty() ? "" : arguments.words[0];

    // A pattern is not looked up as a name: that would read the directory twice.
    Located whole;
    if (!dosname::has_wildcards(typed)) whole = locate(typed);
    const bool pattern = !(whole.exists && S_ISDIR(whole.info.st_mode));
    std::string directory = whole.path;
    std::string match;
    if (pattern) {
        Expansion expansion =
            dosname::has_wildcards(typed) ? expand(typed) : expand_name(typed, whole);
        if (expansion.error != 0 && expansion.error != ENOENT) {
            session.faults().note(expansion.error, Access::read);
            session.report(texts::error_message(expansion.error), typed);
            return 1;
        }
        directory = expansion.directory;
        match = expansion.pattern;
        if (match.empty()) match = "*";
    }
    const std::string shown = absolute_path(session, directory);
    DirRun run(session, *options);
    run.list(directory, shown, match, 0);
    if (run.stopped()) return 0;
    if (pattern && run.entries() == 0) {
        session.report(texts::kFileNotFound, {});
        return 1;
    }
    run.summary(directory.empty() ? std::string(".") : directory);
    return 0;
}

}  // namespace karvelon::interpreter
