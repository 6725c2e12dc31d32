/*
 * Sorts Linux error numbers into the fault kinds that FaultNote keeps; an unlisted error such as
 * ENOENT gives nullopt and so leaves an earlier note standing.
 */
#include "interpreter/device_fault.h"

#include <cerrno>

namespace karvelon::interpreter {

std::optional<std::string_view> device_fault_kind(int error_number, Access access) {
    switch (error_number) {
        case EROFS:
            return "write-protected";
        case ENXIO:
        case ENODEV:
            return "no-unit";
        case ENOMEDIUM:
            return "not-ready";
        case EBADMSG:
            return "data-error";
        case EMEDIUMTYPE:
            return "unknown-medium";
        // EIO does not tell the direction, so access decides here.
        case EIO:
            return access == Access::write ? "write-fault" : "read-fault";
        default:
            return std::nullopt;
    }
}

}  // namespace karvelon::interpreter
