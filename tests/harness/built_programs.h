// Where the build tree holds the programs that tests run: the same places as
// in an installation, below the build folder.
#pragma once

namespace karvelon::testing_support {

inline constexpr const char* kToolPath = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon";
inline constexpr const char* kInterpreterPath = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon-cmd";
inline constexpr const char* kCompanionDir = KARVELON_BUILD_DIR "/libexec/karvelon/companions";
inline constexpr const char* kAuto7Path = KARVELON_BUILD_DIR "/libexec/karvelon/companions/auto7";
// The PATH of every test: the system's programs, none of this project's, so
// that a copy installed on the machine never stands in for the build's own.
inline constexpr const char* kSystemPath = KARVELON_SYSTEM_PATH;

}  // namespace karvelon::testing_support
