/*
 * Writes the decoded bytes to a NewFile and gives that file its final name only after the content
 * and time are in place. The first try links the file to the name, which shows without a gap
 * whether the name is taken; only then is the operator asked, and a yes leads to a replace. When
 * the file system cannot do this with an unnamed file, a second pass asks first and writes
 * afterwards. The footer's time is turned into a time_t here as well.
 */
#include "companions/auto7/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/file_access.h"
#include "companions/auto7/new_file.h"

namespace karvelon::auto7 {

namespace {

// A yes comes back as Kind::written although nothing has been placed yet: to the caller it means
// go on, and any other kind is returned as the final result.
PlaceResult asked(const std::function<common::Answer()>& ask) {
    switch (ask()) {
        case common::Answer::no_terminal:
            return {PlaceResult::Kind::no_terminal};
        case common::Answer::no:
            return {PlaceResult::Kind::declined};
        case common::Answer::yes:
            break;
    }
    return {PlaceResult::Kind::written};
}

PlaceResult failed(int error) {
    return {PlaceResult::Kind::failed, error};
}

// The time is set last, because a later write would change the modification time again.
bool write_whole(NewFile& file, std::string_view bytes, std::optional<std::time_t> when) {
    return file.ok() && file.write_all(bytes) && (!when || file.set_time(*when));
}

}  // namespace

PlaceResult place_output(const std::string& name, std::string_view bytes,
                         std::optional<std::time_t> when,
                         const std::function<common::Answer()>& ask) {
    {
        // Unnamed while it is written and while the question stands, so that
        // an interruption leaves nothing behind.
        NewFile file;
        if (!write_whole(file, bytes, when)) return failed(file.error());
        if (file.unnamed()) {
            int error = file.link_as(name);
            if (error == 0) return {PlaceResult::Kind::written};
            if (error == EEXIST) {
                PlaceResult answer = asked(ask);
                if (answer.kind != PlaceResult::Kind::written) return answer;
                error = file.replace(name);
                return error == 0 ? answer : failed(error);
            }
            if (error != NewFile::kCannotLink) return failed(error);
        } else {
            int error = file.link_as(name);
            // Leaving this block on EEXIST destroys the file, which removes its hidden name and
            // lets go of the held signals before the question is put.
            if (error != EEXIST) return error == 0 ? PlaceResult{} : failed(error);
        }
    }
    // A file system without unnamed files, and the name is taken: the
    // question first, then the file is written, with the signals held.
    if (common::exists(name)) {
        // Also reached after kCannotLink, when nobody has been asked and the name may be free.
        PlaceResult answer = asked(ask);
        if (answer.kind != PlaceResult::Kind::written) return answer;
    }
    NewFile file(NewFile::Kind::named);
    if (!write_whole(file, bytes, when)) return failed(file.error());
    int error = file.replace(name);
    return error == 0 ? PlaceResult{} : failed(error);
}

std::optional<std::time_t> local_time_of(const sevenplus::DosTime& time) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 1995 becomes 95 and 2.
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // Lets mktime find out whether summer time applied on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

}  // namespace karvelon::auto7
