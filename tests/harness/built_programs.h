// Where the build tree holds the programs that tests run: the same places as
// in an installation, below the build folder.
#pragma once

namespace karvelon::testing_support {

inline constexpr const char* kToolPath = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon";
inline constexpr const char* kInterpreterPath = KARVELON_BUILD_DIR "/libexec/karvelon/karvelon-cmd";
inline constexpr const char* kCompanionDir = KARVELON_BUILD_DIR "/libexec/karvelon/companions";
inline constexpr const char* kAuto7Path = KARVELON_BUILD_DIR "/libexec/karvelon/companions/auto7";

}  // namespace karvelon::testing_support
