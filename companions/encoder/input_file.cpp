/*
 * Loads a command's input after checking its kind and size, and notes its time and identity.
 */
#include "companions/encoder/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "common/file_access.h"
#include "companions/encoder/footer_time.h"
#include "companions/encoder/texts.h"

namespace karvelon::encoder {

std::optional<InputFile> read_input(const std::string& path, std::uint64_t limit, std::ostream& err,
                                    bool* too_large) {
    if (too_large) *too_large = false;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        err << texts::cannot_read(path, errno) << '\n';
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        err << texts::not_a_file(path) << '\n';
        return std::nullopt;
    }
    // Nothing is written to err here; the caller has to look at too_large and report it.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        if (too_large) *too_large = true;
        return std::nullopt;
    }
    // The limit is passed on again because the file can change after stat.
    auto read = common::read_file(path, static_cast<std::size_t>(limit));
    if (!read.bytes) {
        err << texts::cannot_read(path, read.error) << '\n';
        return std::nullopt;
    }
    InputFile input;
    input.bytes = std::move(*read.bytes);
    std::tm local{};
    std::time_t when = st.st_mtime;
    localtime_r(&when, &local);
    input.dos_time = sevenplus::dos_time_of(local);
    // Device and inode know the file again under any other name, such as a hard link.
    input.identity = {st.st_dev, st.st_ino};
    return input;
}

// "dir/a.zip" gives "a.zip"; a path that ends in a slash gives an empty name.
std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace karvelon::encoder
