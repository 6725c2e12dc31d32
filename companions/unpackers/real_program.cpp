#include "companions/unpackers/real_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "companions/unpackers/companion_exit.h"

namespace karvelon::unpackers {

void hand_over(const RealProgram& program, const Self& self,
               const std::vector<std::string>& arguments) {
    // Without PATH, the same list that execvp falls back to.
    const char* path_list = std::getenv("PATH");
    const auto found = find_program(
        program.name, path_list == nullptr ? "/bin:/usr/bin" : path_list, self, program.same_name);
    if (!found) {
        fail(std::string(program.name) + " is niet geinstalleerd: apt-get install " +
                 std::string(program.package),
             kNotInstalled);
    }

    std::vector<std::string> words{std::string(program.name)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(found->c_str(), argv.data());
    const int error = errno;
    fail(std::string(program.name) + " start niet (" + *found + "): " + std::strerror(error),
         kCannotStart);
}

}  // namespace karvelon::unpackers
