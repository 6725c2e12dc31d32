/*
 * Turns the error number of a failed file operation into the short Dutch text shown to the
 * operator. Several numbers share one text where the operator would see the same obstacle. Reasons
 * that have a constant in the header use it, and the others are written out here.
 */
#include "common/texts.h"

#include <cerrno>

namespace karvelon::common::texts {

// The views refer to string literals, so they stay valid for the whole run.
std::string_view error_message(int error_number) {
    switch (error_number) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
            return kInvalidDirectory;
        case EEXIST:
            return kFileExists;
        case ENOTEMPTY:
            return kDirectoryNotEmpty;
        case EACCES:
        case EPERM:
        // Reading a directory as a file gives EISDIR, which is shown as a refusal.
        case EISDIR:
            return kAccessDenied;
        case EROFS:
            return "Schijf is schrijfbeveiligd";
        case ENOSPC:
        case EDQUOT:
            return "Schijf vol";
        case EFBIG:
            return "Bestand te groot";
        case EBUSY:
        case ETXTBSY:
            return "Bestand in gebruik";
        case ENAMETOOLONG:
            return "Naam te lang";
        case ELOOP:
            return "Te veel symbolische koppelingen";
        case EXDEV:
            return "Niet naar een ander station";
        case EMFILE:
        case ENFILE:
            return "Te veel open bestanden";
        case ENOMEM:
        case E2BIG:
            return "Onvoldoende geheugen";
        case ENOEXEC:
            return kNotAProgram;
        case ENXIO:
        case ENODEV:
            return "Onbekend station";
        case ENOMEDIUM:
            return "Station niet gereed";
        case EMEDIUMTYPE:
            return "Onbekend medium";
        case EBADMSG:
            return "Gegevensfout";
        case EIO:
            return "Apparaatfout";
        case EOPNOTSUPP:
            return "Niet mogelijk op dit station";
        // Also takes numbers that are no errno, such as kNotRegularFile (-2).
        default:
            return "Systeemfout";
    }
}

}  // namespace karvelon::common::texts
