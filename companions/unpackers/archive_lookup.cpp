/*
 * Finds the archive meant by a typed name and words the message when there is none. find_archive
 * builds the candidate names and tests each one exactly, then against the directory's entries. The
 * other functions build on it: one ends the program when nothing is found, the other uses it to
 * decide whether separate words are really one name.
 */
#include "companions/unpackers/archive_lookup.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "companions/unpackers/companion_exit.h"
#include "dosname/dos_name.h"
#include "dosname/letter_case.h"

namespace karvelon::unpackers {

namespace fs = std::filesystem;

namespace {

// The error_code form does not throw on a missing or unreachable path; that simply counts as no
// file.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The entry of `directory` that matches `wanted` in any case, chosen as the
// interpreter chooses: when several do (DATA.ZIP and data.zip side by side),
// the first in byte order, so that the same directory always gives the same
// answer.
std::optional<std::string> match_in_directory(const fs::path& directory, std::string_view wanted) {
    std::vector<std::string> matches;
    std::error_code error;
    // A directory that cannot be opened yields no matches, and an error halfway ends the loop with
    // the matches found so far.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string leaf = it->path().filename().string();
        if (dosname::equals_ignoring_case(leaf, wanted) && is_file(it->path())) {
            matches.push_back(std::move(leaf));
        }
    }
    return dosname::pick_entry(wanted, matches);
}

}  // namespace

std::optional<std::string> find_archive(std::string_view name,
                                        std::span<const std::string_view> extensions) {
    // Split by hand rather than through fs::path, so that the directory part
    // is handed on byte for byte as typed.
    const std::size_t slash = name.rfind('/');
    // "in/data" gives prefix "in/" and leaf "data"; the slash stays with the prefix so that
    // results can be glued together unchanged.
    const std::string_view prefix =
        slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
    const std::string_view leaf = name.substr(prefix.size());
    // An empty name or one ending in a slash names no file.
    if (leaf.empty()) return std::nullopt;
    const fs::path directory = prefix.empty() ? fs::path(".") : fs::path(std::string(prefix));

    std::vector<std::string> candidates{std::string(leaf)};
    for (std::string_view extension : extensions) {
        candidates.push_back(std::string(leaf) + std::string(extension));
    }

    // A candidate is tried in both ways before the next one, so for "data" an entry DATA wins over
    // data.ZIP.
    for (const std::string& candidate : candidates) {
        if (is_file(directory / candidate)) return std::string(prefix) + candidate;
        if (auto found = match_in_directory(directory, candidate)) {
            return std::string(prefix) + *found;
        }
    }
    return std::nullopt;
}

std::string describe_extensions(std::string_view name,
                                std::span<const std::string_view> extensions) {
    std::string text;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // Three names read "A.X, A.Y of A.Z".
        if (i > 0) text += i + 1 == extensions.size() ? " of " : ", ";
        text += name;
        text += extensions[i];
    }
    return text;
}

std::string find_archive_or_fail(std::string_view program, std::string_view name,
                                 std::span<const std::string_view> extensions) {
    auto archive = find_archive(name, extensions);
    if (!archive) {
        fail(std::string(program) + ": " + std::string(name) + " niet gevonden (ook niet als " +
                 describe_extensions(name, extensions) + ")",
             kArchiveNotFound);
    }
    // fail() ends the process, so there is a value here.
    return std::move(*archive);
}

void join_spaced_name(std::vector<std::string>& words, std::size_t first,
                      std::span<const std::string_view> extensions) {
    // Fewer than two words from first on leave nothing to join.
    if (words.size() < first + 2) return;
    std::string joined = words[first];
    for (std::size_t i = first + 1; i < words.size(); ++i) joined += " " + words[i];
    if (!find_archive(joined, extensions)) return;
    words.resize(first + 1);
    // Stores the name as typed, not the entry found, so a later lookup has to match it again.
    words[first] = std::move(joined);
}

}  // namespace karvelon::unpackers
