#pragma once

namespace karvelon::console {
class Console;
}

namespace karvelon {

// The environment variable that, when it names a file, receives the directory
// the tool ended in, for a shell function that follows it there.
inline constexpr const char* kDirectoryFileVariable = "KARVELON_CWD_FILE";

// Gives the terminal back as it was found, with the cursor at the output
// position, and ends the process with exit status 0.
[[noreturn]] void end_program(console::Console& console);

// Writes the current directory to the file named by KARVELON_CWD_FILE, if set.
void hand_on_directory();

}  // namespace karvelon
