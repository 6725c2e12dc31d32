#include "companions/auto7/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "companions/auto7/file_access.h"

namespace karvelon::auto7 {

namespace {

PlaceResult replace_after_asking(TempFile& temp, const std::string& name,
                                 const std::function<Answer()>& ask) {
    switch (ask()) {
        case Answer::no_terminal:
            return {PlaceResult::Kind::no_terminal};
        case Answer::no:
            return {PlaceResult::Kind::declined};
        case Answer::yes:
            break;
    }
    if (std::rename(temp.name().c_str(), name.c_str()) != 0)
        return {PlaceResult::Kind::failed, errno};
    temp.release();
    return {PlaceResult::Kind::written};
}

}  // namespace

PlaceResult place_output(const std::string& name, std::string_view bytes,
                         std::optional<std::time_t> when, const std::function<Answer()>& ask) {
    TempFile temp;
    if (!temp.ok() || !temp.write_all(bytes) || (when && !temp.set_time(*when)) || !temp.close())
        return {PlaceResult::Kind::failed, temp.error()};
    // A hard link puts the file in place only if the name is free, with no
    // gap between looking and writing.
    if (link(temp.name().c_str(), name.c_str()) == 0) return {PlaceResult::Kind::written};
    int error = errno;
    if (error == EEXIST) return replace_after_asking(temp, name, ask);
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK)
        return {PlaceResult::Kind::failed, error};
    // File systems without hard links.
    if (exists(name)) return replace_after_asking(temp, name, ask);
    if (std::rename(temp.name().c_str(), name.c_str()) != 0)
        return {PlaceResult::Kind::failed, errno};
    temp.release();
    return {PlaceResult::Kind::written};
}

std::optional<std::time_t> local_time_of(const sevenplus::DosTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

}  // namespace karvelon::auto7
