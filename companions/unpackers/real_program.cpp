/*
 * Finds the program, runs it as a child and turns the outcome into an exit status for the
 * companion. The companion stays alive meanwhile, so it can add a line after a failure and its
 * caller can still clean up once hand_over returns.
 */
#include "companions/unpackers/real_program.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "companions/common/child_process.h"
#include "companions/common/failure_pause.h"
#include "companions/unpackers/companion_exit.h"
#include "interpreter/messages.h"

namespace karvelon::unpackers {

namespace {

// Another copy of this very companion further along PATH (arj finding arj)
// reports its own failures.
bool is_copy_of_self(const std::string& candidate, const Self& self) {
    // Sizes are compared first so that contents are read only when they could match. Two failed
    // size queries return the same value, which is why error is tested as well.
    std::error_code error;
    if (self.file.empty() ||
        std::filesystem::file_size(candidate, error) !=
            std::filesystem::file_size(self.file, error) ||
        error) {
        return false;
    }
    std::ifstream a(candidate, std::ios::binary);
    std::ifstream b(self.file, std::ios::binary);
    // The form of std::equal with both ends given also returns false when one file ends before the
    // other.
    return a && b &&
           std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

}  // namespace

int hand_over(const RealProgram& program, const Self& self,
              const std::vector<std::string>& arguments) {
    // Without PATH, the same list that execvp falls back to.
    const char* path_list = std::getenv("PATH");
    const auto found = find_program(
        program.name, path_list == nullptr ? "/bin:/usr/bin" : path_list, self, program.same_name);
    if (!found) {
        companions::report_failure(std::string(program.name) +
                                   " is niet geinstalleerd: apt-get install " +
                                   std::string(program.package));
        return kNotInstalled;
    }

    // The first word is the child's argv[0], the bare program name; the path that was found is
    // passed to run_child separately.
    std::vector<std::string> words{std::string(program.name)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const companions::ChildOutcome outcome = companions::run_child(*found, words);
    if (outcome.start_error != 0) {
        companions::report_failure(
            std::string(program.name) + " start niet (" + *found +
            "): " + std::string(interpreter::messages::error_message(outcome.start_error)));
        return kCannotStart;
    }
    // An interrupt or a termination was the operator's own doing: no pause.
    if (outcome.status != 0 && !outcome.signalled && outcome.passed_on == 0 &&
        !(program.same_name && is_copy_of_self(*found, self))) {
        // For a companion file named pkunzip whose unzip ends with 9, the line starts "pkunzip:
        // unzip is mislukt (afsluitstatus 9)". The status itself is returned unchanged.
        companions::report_failure(self.file.filename().string() + ": " +
                                   std::string(program.name) + " is mislukt (afsluitstatus " +
                                   std::to_string(outcome.status) + "); zie de melding hierboven");
    }
    return outcome.status;
}

}  // namespace karvelon::unpackers
