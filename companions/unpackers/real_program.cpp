/*
 * Finds the real program along PATH, runs it as a child and passes its exit status back. hand_over
 * goes through locate first, and adds a failure line of its own only where nobody else has
 * explained the failure. The other functions also serve the unpacking through the private folder,
 * which runs the program itself.
 */
#include "companions/unpackers/real_program.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/child_process.h"
#include "common/failure_pause.h"
#include "common/texts.h"
#include "companions/unpackers/companion_exit.h"

namespace karvelon::unpackers {

// Another copy of this very companion further along PATH reports its own
// failures.
bool is_copy_of_self(const std::string& candidate, const Self& self) {
    std::error_code error;
    // A size that cannot be read comes back as the largest value, so one failure makes the sizes
    // differ; if both fail they are equal, and error catches that.
    if (self.file.empty() ||
        std::filesystem::file_size(candidate, error) !=
            std::filesystem::file_size(self.file, error) ||
        error) {
        return false;
    }
    std::ifstream a(candidate, std::ios::binary);
    std::ifstream b(self.file, std::ios::binary);
    // Both ends are given, so files of unequal length compare as different instead of being read
    // past the end.
    return a && b &&
           std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

// The missing program is reported here, so a caller that gets nullopt only has to return
// kNotInstalled.
std::optional<std::string> locate(const RealProgram& program, const Self& self) {
    // Without PATH, the same list that execvp falls back to.
    const char* path_list = std::getenv("PATH");
    auto found = find_program(program.name, path_list == nullptr ? "/bin:/usr/bin" : path_list,
                              self, program.same_name);
    if (!found) {
        common::report_failure(std::string(program.name) +
                               " is niet geinstalleerd: apt-get install " +
                               std::string(program.package));
    }
    return found;
}

// Returned rather than reported, so that move_into_place can put it among its own lines. For
// pkunzip and status 9 it begins "pkunzip: unzip is mislukt (afsluitstatus 9)".
std::string failure_line(const RealProgram& program, const Self& self, int status) {
    return self.file.filename().string() + ": " + std::string(program.name) +
           " is mislukt (afsluitstatus " + std::to_string(status) + "); zie de melding hierboven";
}

int hand_over(const RealProgram& program, const Self& self,
              const std::vector<std::string>& arguments) {
    const auto found = locate(program, self);
    if (!found) return kNotInstalled;

    // The program sees its short name as argv[0], while the file started is the full path that was
    // found.
    std::vector<std::string> words{std::string(program.name)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const common::ChildOutcome outcome = common::run_child(*found, words);
    // A start error means the program never ran, so this comes before any look at its status.
    if (outcome.start_error != 0) {
        common::report_failure(std::string(program.name) + " start niet (" + *found + "): " +
                               std::string(common::texts::error_message(outcome.start_error)));
        return kCannotStart;
    }
    // An interrupt or a termination was the operator's own doing: no pause.
    if (outcome.status != 0 && !outcome.signalled && outcome.passed_on == 0 &&
        !(program.same_name && is_copy_of_self(*found, self))) {
        common::report_failure(failure_line(program, self, outcome.status));
    }
    return outcome.status;
}

}  // namespace karvelon::unpackers
